// The configuration reader on the real platform: documents in the code pages that editors save, and a
// file that another program holds locked.
#include <gtest/gtest.h>

#include <windows.h>

#include "AdapterTestSupport.h"
#include "win32/Win32CodePage.h"
#include "win32/Win32FileSystem.h"

#include "model/XmlConfig.h"

namespace km::win32 {
namespace {

using test::TempFolder;

TEST(ConfigEncoding, DeclaredCodePagesAreReadAsTheSystemKnowsThem) {
    const struct {
        const char* Encoding;
        std::string Bytes; // "Łódź" or "日本" in that encoding
        std::string Utf8;
    } cases[] = {
        {"windows-1250",
         "\xA3\xF3"
         "d\x9F",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA"},
        {"ISO-8859-2",
         "\xA3\xF3"
         "d\xBC",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA"},
        {"windows-1252", "\x80 \xE9", "\xE2\x82\xAC \xC3\xA9"},
        {"Shift_JIS", "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"KOI8-R", "\xF0\xC9\xCC\xCF\xD4", "\xD0\x9F\xD0\xB8\xD0\xBB\xD0\xBE\xD1\x82"}, // "Пилот"
    };
    Win32CodePage codePage;
    Win32FileSystem files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Encoding);
        const std::string document = std::string("<?xml version=\"1.0\" encoding=\"") + c.Encoding +
                                     "\"?>\r\n<Config><Macros><Macro><Name>" + c.Bytes +
                                     "</Name></Macro></Macros></Config>";
        TGeneralSettings settings;
        TDeviceList devices;
        TMacroList macros;
        EXPECT_EQ(LoadXmlConfig(document, settings, devices, macros, nullptr, files, codePage), "");
        ASSERT_EQ(macros.Count(), 1u);
        EXPECT_EQ(macros[0].Name, c.Utf8);
    }

    // A number that no code page of the system has stays a load error.
    TGeneralSettings settings;
    TDeviceList devices;
    TMacroList macros;
    EXPECT_EQ(LoadXmlConfig("<?xml version=\"1.0\" encoding=\"cp65432\"?><Config/>", settings, devices,
                            macros, nullptr, files, codePage),
              "The document cannot be read as 'cp65432' (code page 65432)");
}

// A file locked by another program can neither be read nor copied aside: the load says it must not be
// replaced, and the lock does not decide that by being gone at the close.
TEST(ConfigFile, ALockedFileIsReportedAsNotToBeReplaced) {
    TempFolder folder;
    Win32FileSystem files;
    Win32CodePage codePage;
    const std::string path = folder.Path(L"keymesh.xml");
    ASSERT_TRUE(files.WriteFile(path, "<Config><Macros><Macro><Name>Mine</Name></Macro></Macros></Config>"));
    HANDLE lock = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);

    TGeneralSettings settings;
    TDeviceList devices;
    TMacroList macros;
    const TXmlLoadResult result =
        LoadXmlConfigFile(files, codePage, path, settings, devices, macros, nullptr);
    CloseHandle(lock);
    EXPECT_TRUE(result.Found);
    EXPECT_FALSE(result.Error.empty());
    EXPECT_FALSE(result.MayReplace);
    EXPECT_FALSE(files.FileExists(path + ".bad"));
    EXPECT_EQ(macros.Count(), 0u);
}

} // namespace
} // namespace km::win32
