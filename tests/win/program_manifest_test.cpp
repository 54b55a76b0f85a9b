// keymesh.exe must carry its manifest: without it Windows gives the program the old common controls
// (no in-place label editing look, no balloon of the current style), scales it as a blurry bitmap on
// high-DPI screens, may guess that it wants elevation and redirects the 32-bit build's writes into a
// per-user copy of its folder; and nothing else would fail. Its icon likewise: without it the task bar,
// the notification area and the About page show the system's generic picture.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

namespace {

std::string ProgramFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

TEST(ProgramManifest, AsksForCommonControls6PerMonitorDpiAwarenessAndTheInvokersRights) {
    HMODULE program = LoadLibraryExA((ProgramFolder() + "keymesh.exe").c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr) << "keymesh.exe is not beside the test program";
    HRSRC resource = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)); // RT_MANIFEST
    ASSERT_NE(resource, nullptr) << "no manifest resource 1";
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(program, resource)));
    ASSERT_NE(bytes, nullptr);
    const std::string manifest(bytes, SizeofResource(program, resource));
    FreeLibrary(program);

    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find(">PerMonitorV2<"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true/pm<"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos) << manifest;
}

TEST(ProgramIcon, CarriesItsOwnIconDrawnInSeveralSizes) {
    HMODULE program = LoadLibraryExA((ProgramFolder() + "keymesh.exe").c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr) << "keymesh.exe is not beside the test program";
    HRSRC group = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14)); // RT_GROUP_ICON
    ASSERT_NE(group, nullptr) << "no icon group 1";
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(program, group)));
    ASSERT_NE(bytes, nullptr);
    // The group directory: 6 bytes of header, then 14 bytes an image (width first; 0 means 256).
    const WORD count = *reinterpret_cast<const WORD*>(bytes + 4);
    ASSERT_LE(6u + 14u * count, SizeofResource(program, group));
    std::set<int> widths;
    for (WORD i = 0; i < count; ++i)
        widths.insert(bytes[6 + 14 * i] == 0 ? 256 : bytes[6 + 14 * i]);
    for (int size : {16, 32, 48, 256})
        EXPECT_TRUE(widths.count(size)) << "no " << size << " pixel image";
    HANDLE small = LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0);
    EXPECT_NE(small, nullptr);
    if (small)
        DestroyIcon(static_cast<HICON>(small));
    FreeLibrary(program);
}

} // namespace
