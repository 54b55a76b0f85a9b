#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AdapterTestSupport.h"
#include "win32/Win32Dialogs.h"
#include "win32/Win32Shell.h"

namespace km::win32 {
namespace {

using test::TempFolder;
using test::TestWindow;
using test::WaitFor;

// The visible top-level windows of this process.
std::vector<HWND> OwnVisibleWindows() {
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == GetCurrentProcessId() && IsWindowVisible(window)) {
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::wstring WindowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

struct ShownBox {
    std::wstring Caption, Text;
    HWND Owner = nullptr;
};

// Runs `show` on its own thread, as a modal box blocks its caller, and closes the box it shows.
// Returns what the box showed, or nothing when no box appeared.
template <class Show>
std::optional<ShownBox> ShowAndClose(Show show) {
    std::atomic<bool> done = false;
    std::thread thread([&] {
        show();
        done = true;
    });
    HWND box = nullptr;
    WaitFor([&] {
        box = FindWindowW(L"#32770", nullptr);
        return (box != nullptr && IsWindowVisible(box)) || done; // visible once its texts are in place
    });
    std::optional<ShownBox> shown;
    if (box != nullptr) {
        wchar_t text[512] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 512); // the message box's text control
        shown = ShownBox{WindowText(box), text, GetWindow(box, GW_OWNER)};
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    WaitFor([&] { return done.load(); }); // the owner's thread must pump while the box closes
    thread.join();
    return shown;
}

TEST(Shell, OpeningAMissingProgramShowsNothingAndReturns) {
    Win32Shell shell;
    const auto before = OwnVisibleWindows();
    const auto box = ShowAndClose([&] { shell.Open(0, "C:\\no such folder\\missing.exe", "x"); });
    EXPECT_FALSE(box.has_value()) << "an error box appeared";
    EXPECT_EQ(OwnVisibleWindows(), before);
}

TEST(Shell, StartsTheProgramWithItsArguments) {
    TempFolder folder;
    const std::filesystem::path output = folder.Root / L"Grüße.txt";
    Win32Shell shell;
    shell.Open(0, "cmd.exe", "/c echo started> \"" + WideToUtf8(output.wstring()) + "\"");
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(output); }, std::chrono::seconds(15)));
}

TEST(Dialogs, ShowMessageShowsTextAndCaptionWithoutOwner) {
    Win32Dialogs dialogs;
    TestWindow main(L"KmDialogOwner", L"main");
    dialogs.SetOwner(main.Handle()); // only error boxes belong to the main window
    const auto box = ShowAndClose([&] { dialogs.ShowMessage("Größe: 3 €", "Überschrift"); });
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->Caption, L"Überschrift");
    EXPECT_EQ(box->Text, L"Größe: 3 €");
    EXPECT_EQ(box->Owner, nullptr);
}

TEST(Dialogs, ShowErrorIsTitledKeymeshAndOwnedByTheMainWindow) {
    Win32Dialogs dialogs;
    TestWindow main(L"KmDialogOwner", L"main");
    ShowWindow(main.Get(), SW_SHOWNORMAL);
    dialogs.SetOwner(main.Handle());
    const auto box = ShowAndClose([&] { dialogs.ShowError("Fehler: ungültig"); });
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->Caption, L"Keymesh");
    EXPECT_EQ(box->Text, L"Fehler: ungültig");
    EXPECT_EQ(box->Owner, main.Get());
}

} // namespace
} // namespace km::win32
