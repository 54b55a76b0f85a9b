// keymesh.exe must carry its manifest: without it Windows gives the program the old common controls
// (no in-place label editing look, no balloon of the current style), scales it as a blurry bitmap on
// high-DPI screens, may guess that it wants elevation and redirects the 32-bit build's writes into a
// per-user copy of its folder; and nothing else would fail.
#include <gtest/gtest.h>
#include <windows.h>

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

} // namespace
