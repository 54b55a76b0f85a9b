/*
 * Reads and writes the current user's Run registry entry for one program. IsOn counts the entry as
 * this program's only when the path it starts matches programPath_ ignoring case, so an entry left
 * by a copy elsewhere reads as off. SetOn writes the quoted path, and deletes only an entry that
 * IsOn recognises.
 */
#include "win32/Win32AutoStart.h"

#include <windows.h>

#include <vector>

namespace km::win32 {

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::wstring OwnProgramPath() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A length equal to the buffer size means the path was cut short, so the buffer doubles
        // until the whole path fits.
        if (length < path.size())
            return std::wstring(path.data(), length);
        path.resize(path.size() * 2);
    }
}

// The program an entry starts: the quoted path, or an unquoted one up to its end.
std::wstring ProgramOf(const std::wstring& command) {
    if (!command.empty() && command[0] == L'"') {
        // For "\"C:\K\keymesh.exe\" /min" this gives C:\K\keymesh.exe. An opening quote with no
        // closing one gives everything after the quote.
        const auto end = command.find(L'"', 1);
        return command.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
    }
    return command;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

} // namespace

Win32AutoStart::Win32AutoStart() : Win32AutoStart(L"Keymesh", OwnProgramPath()) {}

Win32AutoStart::Win32AutoStart(std::wstring valueName, std::wstring programPath)
    : valueName_(std::move(valueName)), programPath_(std::move(programPath)) {}

bool Win32AutoStart::IsOn() const {
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, valueName_.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS)
        return false;
    // The first query gives the size in bytes, terminator included; one extra character makes sure
    // the value read ends in a zero.
    std::vector<wchar_t> value(bytes / sizeof(wchar_t) + 1);
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, valueName_.c_str(), RRF_RT_REG_SZ, nullptr, value.data(),
                     &bytes) != ERROR_SUCCESS)
        return false;
    return SamePath(ProgramOf(value.data()), programPath_);
}

bool Win32AutoStart::SetOn(bool on) {
    if (on) {
        const std::wstring command = L"\"" + programPath_ + L"\"";
        return RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, valueName_.c_str(), REG_SZ, command.c_str(),
                               static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    // Another copy's entry is not ours to remove.
    if (!IsOn())
        return true;
    return RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, valueName_.c_str()) == ERROR_SUCCESS;
}

} // namespace km::win32
