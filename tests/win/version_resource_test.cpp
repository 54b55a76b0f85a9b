// The version resources of keymesh.exe and Winhook.dll, read back as Explorer and the installer read
// them, against the version written in the top CMakeLists.txt.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// "2.0" from `project(Keymesh VERSION 2.0 ...)`.
std::string VersionInCMakeLists() {
    std::ifstream in(KEYMESH_SOURCE_DIR "/CMakeLists.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::smatch match;
    const std::string source = text.str();
    if (!std::regex_search(source, match, std::regex(R"(project\(Keymesh VERSION ([0-9.]+))")))
        return "";
    return match[1];
}

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

TEST(VersionResource, ProgramAndHookLibraryCarryTheProjectVersion) {
    const std::string version = VersionInCMakeLists();
    ASSERT_FALSE(version.empty()) << "no project version in " KEYMESH_SOURCE_DIR "/CMakeLists.txt";
    unsigned parts[4] = {0, 0, 0, 0};
    std::istringstream numbers(version);
    std::string part;
    for (int i = 0; i < 4 && std::getline(numbers, part, '.'); ++i)
        parts[i] = static_cast<unsigned>(std::stoul(part));

    for (const wchar_t* file : {L"keymesh.exe", L"Winhook.dll"}) {
        const std::wstring path = ProgramFolder() + file;
        SCOPED_TRACE(Narrow(file));
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_GT(size, 0u) << "no version resource";
        std::vector<char> block(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        EXPECT_EQ(fixed->dwFileVersionMS, (parts[0] << 16) | parts[1]);
        EXPECT_EQ(fixed->dwFileVersionLS, (parts[2] << 16) | parts[3]);
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

        auto text = [&block](const wchar_t* name) {
            wchar_t* value = nullptr;
            UINT chars = 0;
            const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
            if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars))
                return std::string("<missing>");
            return Narrow(value);
        };
        EXPECT_EQ(text(L"FileVersion"), version);
        EXPECT_EQ(text(L"ProductVersion"), version);
        EXPECT_EQ(text(L"ProductName"), "Keymesh");
        EXPECT_EQ(text(L"OriginalFilename"), Narrow(file));
        EXPECT_NE(text(L"FileDescription"), "<missing>");
        EXPECT_NE(text(L"CompanyName"), "<missing>");
    }
}

} // namespace
