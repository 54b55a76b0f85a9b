// The version resources of keymesh.exe and the hook library, read back as Explorer and the installer read
// them, against the version written in the top CMakeLists.txt.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "hook/HookLibraryName.h"

namespace {

// Takes the running test program's full path and cuts it after the last backslash or slash, so the
// result keeps its trailing separator and file names can be appended directly.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// "2.0" from `project(Keymesh VERSION 2.0 ...)`.
std::string VersionInCMakeLists() {
    // Reads the whole file and captures the run of digits and dots after "project(Keymesh
    // VERSION". An unopenable file or a missing pattern gives an empty string, which the first
    // test asserts against.
    std::ifstream in(KEYMESH_SOURCE_DIR "/CMakeLists.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::smatch match;
    const std::string source = text.str();
    if (!std::regex_search(source, match, std::regex(R"(project\(Keymesh VERSION ([0-9.]+))")))
        return "";
    return match[1];
}

// Copies the low byte of each wide character, which keeps ASCII text as it is. A null pointer
// gives an empty string.
std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

TEST(VersionResource, ProgramAndHookLibraryCarryTheProjectVersion) {
    const std::string version = VersionInCMakeLists();
    ASSERT_FALSE(version.empty()) << "no project version in " KEYMESH_SOURCE_DIR "/CMakeLists.txt";
    // Splits the version into at most four numbers. Missing parts stay 0 and parts after the
    // fourth are ignored, e.g. "2.0" gives {2, 0, 0, 0}.
    unsigned parts[4] = {0, 0, 0, 0};
    std::istringstream numbers(version);
    std::string part;
    for (int i = 0; i < 4 && std::getline(numbers, part, '.'); ++i)
        parts[i] = static_cast<unsigned>(std::stoul(part));

    for (const wchar_t* file : {L"keymesh.exe", KEYMESH_HOOK_FILE_W}) {
        const std::wstring path = ProgramFolder() + file;
        SCOPED_TRACE(Narrow(file));
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_GT(size, 0u) << "no version resource";
        std::vector<char> block(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // The "\\" query returns the fixed block, which packs two 16-bit parts into each DWORD.
        // For "2.0", MS must be 0x00020000 and LS must be 0.
        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        EXPECT_EQ(fixed->dwFileVersionMS, (parts[0] << 16) | parts[1]);
        EXPECT_EQ(fixed->dwFileVersionLS, (parts[2] << 16) | parts[3]);
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

        // Looks a name up in the string table for language 0409 and code page 04B0 (US English,
        // UTF-16). A name that is absent returns "<missing>", which the checks below compare
        // against.
        auto text = [&block](const wchar_t* name) {
            wchar_t* value = nullptr;
            UINT chars = 0;
            const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
            if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars))
                return std::string("<missing>");
            return Narrow(value);
        };
        // The string versions must match the CMake text exactly ("2.0"), not the four-part form.
        EXPECT_EQ(text(L"FileVersion"), version);
        EXPECT_EQ(text(L"ProductVersion"), version);
        EXPECT_EQ(text(L"ProductName"), "Keymesh");
        EXPECT_EQ(text(L"OriginalFilename"), Narrow(file));
        EXPECT_NE(text(L"FileDescription"), "<missing>");
        EXPECT_NE(text(L"CompanyName"), "<missing>");
    }
}

// The hook library's name changes with each build of it (a program that holds an older one then loads
// the new one beside it), and the program imports it by that name.
TEST(VersionResource, TheProgramImportsTheHookLibraryOfItsBuildByItsName) {
    // The hook file name must be "Winhook-<version>-<eight lower-case hex digits>.dll". The
    // version's dots are escaped so that they match only a literal dot.
    const std::string name = KEYMESH_HOOK_FILE;
    EXPECT_TRUE(std::regex_match(
        name, std::regex("Winhook-" + std::regex_replace(VersionInCMakeLists(), std::regex("\\."), "\\.") +
                         "-[0-9a-f]{8}\\.dll")))
        << name;
    // Reads the program's raw bytes and looks for the name followed by a NUL, as the name is
    // stored among the imports. The bare "Winhook.dll" must not appear anywhere.
    std::ifstream program(std::filesystem::path(ProgramFolder() + L"keymesh.exe"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(program)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find(name + '\0'), std::string::npos) << "keymesh.exe does not import " << name;
    EXPECT_EQ(bytes.find("Winhook.dll"), std::string::npos)
        << "keymesh.exe still names the unversioned library";
}

} // namespace
