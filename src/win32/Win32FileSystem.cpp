#include <algorithm>
#include <optional>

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

// Writes the complete temporary file and closes it; the caller removes it on failure.
bool WriteTemporary(const std::wstring& path, const std::string& bytes) {
    Handle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        return false;
    }
    // Flushed before the rename, so that after a crash the target holds either the old or the new bytes.
    const bool written = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
    return file.Close() && written;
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
    const std::wstring temporary = *target + L".tmp";
    if (WriteTemporary(temporary, bytes) &&
        MoveFileExW(temporary.c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileW(temporary.c_str());
    return false;
}

bool Win32FileSystem::CopyFile(const std::string& from, const std::string& to) {
    const auto source = ToPath(from);
    const auto target = ToPath(to);
    return source && target && CopyFileW(source->c_str(), target->c_str(), FALSE);
}

bool Win32FileSystem::DeleteFile(const std::string& path) {
    const auto wide = ToPath(path);
    return wide && DeleteFileW(wide->c_str());
}

} // namespace km::win32
