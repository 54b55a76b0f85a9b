/*
 * Checks the text helpers. UTF-8 and UTF-16 must round trip, even with an embedded NUL or a
 * surrogate pair, and invalid UTF-8 must turn into U+FFFD instead of failing. The ANSI code page
 * must convert for both the system page and page 1252, with unmappable characters becoming '?'.
 * Lines written by Win32DebugOutput must reach a debugger; they are caught through a vectored
 * exception handler that collects them into `captured`.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AdapterTestSupport.h"
#include "win32/TextConversion.h"
#include "win32/Win32CodePage.h"
#include "win32/Win32DebugOutput.h"

namespace km::win32 {
namespace {

TEST(TextConversion, Utf8AndUtf16RoundTrip) {
    const struct {
        std::string utf8;
        std::wstring wide;
    } cases[] = {
        {"", L""},
        {"Keymesh", L"Keymesh"},
        {"Grüße", L"Grüße"},
        {"€ 𝄞", L"€ 𝄞"}, // a three-byte character and a surrogate pair
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const auto& c : cases) {
        // The case with an embedded NUL shows that both conversions go by length, not by
        // terminator.
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
        EXPECT_EQ(WideToUtf8(c.wide), c.utf8) << c.utf8;
    }
}

TEST(TextConversion, InvalidUtf8BecomesReplacementCharactersNotAnError) {
    // A 0xFF byte can never start a valid UTF-8 sequence, so exactly that one byte is replaced.
    EXPECT_EQ(Utf8ToWide("a\xff"
                         "b"),
              L"a\xfffd"
              L"b");
}

TEST(CodePage, AnsiRoundTripOfAsciiAndOfAccentedLetters) {
    Win32CodePage system;
    for (const std::string text : {"plain ASCII 123", "Grüße"}) {
        EXPECT_EQ(system.AnsiToUtf8(system.Utf8ToAnsi(text)), text);
    }
    EXPECT_EQ(system.Utf8ToAnsi("plain ASCII 123"), "plain ASCII 123");
    // Empty input gives empty output, not an error.
    EXPECT_EQ(system.Utf8ToAnsi(""), "");
}

TEST(CodePage, Windows1252BytesAndUnmappableCharacters) {
    Win32CodePage western(1252);
    EXPECT_EQ(western.Utf8ToAnsi("Grüße €"), "Gr\xfc\xdf"
                                             "e \x80");
    EXPECT_EQ(western.AnsiToUtf8("Gr\xfc\xdf"
                                 "e \x80"),
              "Grüße €");
    // Each character with no 1252 byte becomes one '?', so two characters give two.
    EXPECT_EQ(western.Utf8ToAnsi("日本"), "??");
}

// OutputDebugString raises an exception that a debugger would catch; a vectored handler sees it first.
std::vector<std::wstring> captured;

LONG CALLBACK CaptureDebugOutput(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    // For both debug-print exceptions, the second parameter holds the address of the text; the
    // ANSI form is widened through the ANSI code page.
    if (record.ExceptionCode == DBG_PRINTEXCEPTION_WIDE_C && record.NumberParameters >= 2) {
        captured.emplace_back(reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]));
    } else if (record.ExceptionCode == DBG_PRINTEXCEPTION_C && record.NumberParameters >= 2) {
        captured.push_back(
            CodePageToWide(CP_ACP, reinterpret_cast<const char*>(record.ExceptionInformation[1])));
    }
    // Continuing the search leaves the exception to the system's own handling, so the writes
    // return normally.
    return EXCEPTION_CONTINUE_SEARCH;
}

TEST(DebugOutput, WritesTheTextForADebugger) {
    captured.clear();
    // First = 1 puts the handler ahead of any others, so it sees each line first.
    void* handler = AddVectoredExceptionHandler(1, CaptureDebugOutput);
    Win32DebugOutput debug;
    debug.Write("KEYMESH:GEN:Found keyboard: 2");
    debug.Write("KEYMESH:GEN:Grüße");
    // Removed before the checks, so nothing logged later ends up in `captured`.
    RemoveVectoredExceptionHandler(handler);

    // A wide line may also be reported once more in the ANSI code page, so look for each line.
    const auto seen = [](const std::wstring& line) {
        return std::find(captured.begin(), captured.end(), line) != captured.end();
    };
    EXPECT_TRUE(seen(L"KEYMESH:GEN:Found keyboard: 2"));
    EXPECT_TRUE(seen(L"KEYMESH:GEN:Grüße"));
}

} // namespace
} // namespace km::win32
