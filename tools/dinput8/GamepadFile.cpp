/*
 * Turns the test's controller file into four Pad records, reading the file again on each call and
 * keeping no state between calls, so every caller sees the file as it is at that moment. The path
 * comes from KEYMESH_GAMEPADS or defaults to a file beside this module. Each line is split into
 * words, range-checked, and applied to one Pad; lines that fail any check are dropped. Each
 * controller also gets a fixed GUID derived from its index, which PadOfGuid maps back. LogCall
 * appends lines to a log file beside the module.
 */
#include "GamepadFile.h"

#include <cstring>
#include <sstream>
#include <vector>

namespace standin {

namespace {

// Looks up the module that contains this function's own address, which gives the DLL rather than
// the host executable. With UNCHANGED_REFCOUNT, no FreeLibrary is needed afterwards.
HMODULE OwnModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnModule), &module);
    return module;
}

std::wstring BesideDll(const wchar_t* file) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(OwnModule(), path, MAX_PATH);
    std::wstring folder(path, length < MAX_PATH ? length : 0);
    folder.resize(folder.find_last_of(L"\\/") == std::wstring::npos ? 0 : folder.find_last_of(L"\\/") + 1);
    return folder + file;
}

std::wstring PadsPath() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"KEYMESH_GAMEPADS", path, MAX_PATH);
    // A length of 0 means the variable is unset or empty. A length of MAX_PATH or more is the size
    // the value would need, so the default is used instead.
    if (length > 0 && length < MAX_PATH)
        return path;
    return BesideDll(L"gamepads.txt");
}

std::string ReadAll(const std::wstring& path) {
    // Shared for writing and deleting: the test replaces the file while the program reads it.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    // Reading stops once 64 KiB or more has been read, so the text can run past that by at most
    // one 4 KiB chunk.
    while (text.size() < 65536 && ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    return text;
}

std::wstring Widen(const std::string& text) {
    // The first call measures the result and the second converts it. Empty input gives an empty
    // string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

} // namespace

// Bit i is set when pad i is attached. Example: pads 1 and 3 attached gives 0b101, which is 5.
unsigned Pads::AttachedMask() const {
    unsigned mask = 0;
    for (int i = 0; i < MaxPads; ++i)
        mask |= Pad[static_cast<std::size_t>(i)].Attached ? 1u << i : 0u;
    return mask;
}

Pads ReadPads() {
    Pads pads;
    std::istringstream lines(ReadAll(PadsPath()));
    std::string line;
    while (std::getline(lines, line)) {
        // Drops the carriage return of CRLF line endings so the last word parses.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string what;
        long long n = 0, a = 0, b = 0;
        // N is 1-based. A later line for the same pad overwrites what an earlier line set.
        if (!(words >> what >> n) || n < 1 || n > MaxPads)
            continue;
        Pad& pad = pads.Pad[static_cast<std::size_t>(n - 1)];
        if (what == "pad" && (words >> a) && a >= 0 && a <= 4096) {
            std::string name;
            std::getline(words >> std::ws, name);
            pad.Attached = true;
            pad.Buttons = static_cast<std::uint32_t>(a);
            // The name is the rest of the line, cut to 259 bytes of UTF-8 before widening.
            pad.Name = Widen(name.substr(0, MAX_PATH - 1));
        } else if (what == "button" && (words >> a >> b) && a >= 0 && a < 128 && b >= 0 && b < 256) {
            // Button bytes start after the twelve 32-bit slots of axes, sliders and POVs, which is
            // byte 48 of DIJOYSTATE2. Example: "button 1 3 128" sets byte 51 of pad 1.
            auto* bytes = reinterpret_cast<unsigned char*>(pad.Slots.data()) + 12 * 4;
            bytes[a] = static_cast<unsigned char>(b);
        } else if (what == "slot" && (words >> a >> b) && a >= 0 && a < 68 && b >= INT32_MIN &&
                   b <= UINT32_MAX) {
            // Both signed and unsigned spellings are accepted, so -1 and 4294967295 store the same
            // bits.
            pad.Slots[static_cast<std::size_t>(a)] = static_cast<std::int32_t>(static_cast<std::uint32_t>(b));
        }
    }
    return pads;
}

GUID PadGuid(int index) {
    // Data1 and the last byte both depend on the index. Example: index 2 gives Data1 0xA0000003
    // and Data4[7] = 3.
    GUID guid{0xA0000001u + static_cast<unsigned>(index), 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 0}};
    guid.Data4[7] = static_cast<unsigned char>(index + 1);
    return guid;
}

int PadOfGuid(const GUID& guid) {
    for (int i = 0; i < MaxPads; ++i)
        if (IsEqualGUID(guid, PadGuid(i)))
            return i;
    return -1;
}

void LogCall(const std::string& line) {
    // Opens the log for each line, creating it if needed. If opening fails, the line is dropped
    // silently.
    HANDLE file = CreateFileW(BesideDll(L"gamepads.log").c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

} // namespace standin
