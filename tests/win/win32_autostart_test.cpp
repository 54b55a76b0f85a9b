// The Run entry in the real registry, under a value of the test's own (the real "Keymesh" value would
// start a program whenever this prefix starts).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "win32/Win32AutoStart.h"

namespace km::win32 {
namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

struct AutoStartEntry : ::testing::Test {
    const std::wstring Value = L"KeymeshTest" + std::to_wstring(GetCurrentProcessId());
    const std::wstring Program = L"C:\\Users\\Me\\AppData\\Local\\Programs\\Keymesh\\keymesh.exe";

    void TearDown() override { RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, Value.c_str()); }

    void Write(const std::wstring& command) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, Value.c_str(), REG_SZ, command.c_str(),
                                  static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    std::wstring Read() {
        wchar_t value[MAX_PATH * 2] = L"";
        DWORD bytes = sizeof(value);
        if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, Value.c_str(), RRF_RT_REG_SZ, nullptr, value, &bytes) !=
            ERROR_SUCCESS)
            return L"<none>";
        return value;
    }
};

TEST_F(AutoStartEntry, WritesTheQuotedProgramAndRemovesOnlyItsOwn) {
    Win32AutoStart entry(Value, Program);
    EXPECT_FALSE(entry.IsOn());
    ASSERT_TRUE(entry.SetOn(true));
    EXPECT_EQ(Read(), L"\"" + Program + L"\"");
    EXPECT_TRUE(entry.IsOn());
    ASSERT_TRUE(entry.SetOn(false));
    EXPECT_EQ(Read(), L"<none>");

    // The installer's entry in another letter case and unquoted is this copy's too.
    Write(L"c:\\users\\me\\appdata\\local\\programs\\keymesh\\KEYMESH.EXE");
    EXPECT_TRUE(entry.IsOn());

    // Another copy's entry counts as off and stays when this copy is switched off.
    Write(L"\"D:\\Portable\\Keymesh\\keymesh.exe\"");
    EXPECT_FALSE(entry.IsOn());
    EXPECT_TRUE(entry.SetOn(false));
    EXPECT_EQ(Read(), L"\"D:\\Portable\\Keymesh\\keymesh.exe\"");
}

} // namespace
} // namespace km::win32
