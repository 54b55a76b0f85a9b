#include <algorithm>
#include <optional>
#include <string>

#include <windows.h>

// After <windows.h>: the port header removes the macros that share its operations' names.
#include "win32/Win32FileSystem.h"

#include "base/StringUtils.h"
#include "win32/TextConversion.h"

namespace km::win32 {

namespace {

// A path with an embedded NUL would be cut short by the system and name some other file.
std::optional<std::wstring> ToPath(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    std::wstring wide = Utf8ToWide(path);
    if (wide.empty()) {
        return std::nullopt;
    }
    return wide;
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return h_; }
    bool Close() {
        const bool ok = !Valid() || CloseHandle(h_) != FALSE;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

bool WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// Creates a new file of a name that nobody uses yet beside `target`. CREATE_NEW never opens what is
// there already, so a link planted under a temporary name cannot redirect the write elsewhere; a name
// that is taken (by anything) is simply passed over.
HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& temporary) {
    static LONG counter = 0;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(InterlockedIncrement(&counter)) + L"-" + std::to_wstring(now.QuadPart) +
                    L".tmp";
        HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        const DWORD error = GetLastError();
        if (file != INVALID_HANDLE_VALUE || (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// Writes the complete temporary file and closes it; false (with nothing left behind) when that failed.
bool WriteTemporary(const std::wstring& target, const std::string& bytes, std::wstring& temporary) {
    Handle file(CreateTemporaryBeside(target, temporary));
    if (!file.Valid()) {
        return false;
    }
    // Flushed before the rename, so that after a crash the target holds either the old or the new bytes.
    const bool written = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
    if (file.Close() && written) {
        return true;
    }
    DeleteFileW(temporary.c_str());
    return false;
}

} // namespace

std::string Win32FileSystem::ProgramFolder() const {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2); // truncated: a long path
    }
    path.resize(path.find_last_of(L"\\/") + 1); // npos + 1 == 0: no folder at all
    return WideToUtf8(path);
}

bool Win32FileSystem::FileExists(const std::string& path) const {
    const auto wide = ToPath(path);
    if (!wide) {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32FileSystem::FolderExists(const std::string& path) const {
    const auto wide = ToPath(path);
    if (!wide) {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<std::string> Win32FileSystem::ListFiles(const std::string& folder,
                                                    const std::string& extension) const {
    std::vector<std::string> names;
    const auto pattern = ToPath(folder + "\\*" + extension);
    if (!pattern) {
        return names;
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern->c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        // The pattern also matches longer extensions ("*.lng" finds "x.lngx" through short names).
        std::string name = WideToUtf8(found.cFileName);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && name.size() > extension.size() &&
            SameText(std::string_view(name).substr(name.size() - extension.size()), extension)) {
            names.push_back(std::move(name));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::optional<std::string> Win32FileSystem::ReadFile(const std::string& path) const {
    const auto wide = ToPath(path);
    if (!wide) {
        return std::nullopt;
    }
    Handle file(CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        return std::nullopt;
    }
    std::string bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0 && size.QuadPart < (1 << 30)) {
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    // Read to the end rather than trusting the size: the file may grow or shrink meanwhile.
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr)) {
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(chunk, got);
    }
}

bool Win32FileSystem::WriteFile(const std::string& path, const std::string& bytes) {
    const auto target = ToPath(path);
    if (!target) {
        return false;
    }
    // Windows refuses to replace a read-only file; Wine does not. Refuse it here, so that a user who
    // protected the file keeps it on both.
    const DWORD attributes = GetFileAttributesW(target->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return false;
    }
    std::wstring temporary;
    if (!WriteTemporary(*target, bytes, temporary)) {
        return false;
    }
    // A rename replaces the directory entry: a link at the target is replaced itself, never followed.
    if (MoveFileExW(temporary.c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileW(temporary.c_str());
    return false;
}

bool Win32FileSystem::CopyFile(const std::string& from, const std::string& to) {
    // Through WriteFile, so that the copy is made under a new name and renamed into place like a save:
    // a link at `to` is replaced, never written through.
    const auto bytes = ReadFile(from);
    return bytes && WriteFile(to, *bytes);
}

bool Win32FileSystem::DeleteFile(const std::string& path) {
    const auto wide = ToPath(path);
    return wide && DeleteFileW(wide->c_str());
}

} // namespace km::win32
