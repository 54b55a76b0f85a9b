// controltool.exe: reads the common controls of another program's top-level window for shell tests (a
// console program, like wintool). Common controls answer only with buffers in their own process, so the
// buffers are allocated there.
//   controltool status CLASS TITLE          prints the status bar's panel texts, one a line
//   controltool button CLASS TITLE TEXT     prints "enabled X Y" or "disabled X Y" for the toolbar button
//                                           or child control with this text (X Y: its centre on screen)
//   controltool combos CLASS TITLE          prints each combo box as "enabled|disabled COUNT FIRST SECOND"
// Exit 1 when the window or the control is missing; bad usage exits with 2.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// A buffer inside the window's process.
class RemoteBuffer {
public:
    // Opens the process that owns `window` with only the rights needed to allocate, read and write
    // its memory, then commits `size` bytes there. If the process cannot be opened, address_ stays
    // null.
    RemoteBuffer(HWND window, SIZE_T size) : size_(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_)
            address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    // The block is released before the handle is closed, because VirtualFreeEx needs the process
    // handle.
    ~RemoteBuffer() {
        if (address_)
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_)
            CloseHandle(process_);
    }
    // Copying is deleted so that two objects never free the same remote block or close the same
    // handle.
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    void* Address() const { return address_; }
    bool Read(void* out, SIZE_T size) const {
        return ReadProcessMemory(process_, address_, out, size, nullptr);
    }
    bool Write(const void* in, SIZE_T size) const {
        return WriteProcessMemory(process_, address_, in, size, nullptr);
    }
    // Reads the whole buffer back and stops the string at its first zero. The vector holds one
    // wchar_t more than the buffer, so a reply that fills all 1024 characters of a 1024-character
    // buffer still ends in the extra zero.
    std::wstring Text() const {
        std::vector<wchar_t> text(size_ / sizeof(wchar_t) + 1, L'\0');
        Read(text.data(), size_);
        return text.data();
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    SIZE_T size_;
};

// Each UTF-16 unit becomes at most three UTF-8 bytes, and a surrogate pair of two units becomes
// four, so three bytes per unit is enough. The string is then cut to the byte count the conversion
// reports.
void PrintLine(const std::wstring& text) {
    std::string bytes(text.size() * 3 + 1, '\0');
    bytes.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr)));
    std::printf("%s\n", bytes.c_str());
}

// Carries the wanted class name into the enumeration procedure through its LPARAM, and collects
// the matches in enumeration order.
struct ClassSearch {
    const wchar_t* ClassName;
    std::vector<HWND> Found;
};

// A named procedure, not a lambda: enumeration procedures use the platform's calling convention.
BOOL CALLBACK CollectOfClass(HWND child, LPARAM param) {
    auto* search = reinterpret_cast<ClassSearch*>(param);
    wchar_t name[64] = L"";
    // Class names longer than 63 characters come back truncated, so they never match. The
    // comparison ignores case, so "button" matches "Button".
    GetClassNameW(child, name, 64);
    if (_wcsicmp(name, search->ClassName) == 0)
        search->Found.push_back(child);
    return TRUE;
}

// EnumChildWindows visits descendants at every depth, so controls that sit inside nested panels
// are found as well.
std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className) {
    ClassSearch search{className, {}};
    EnumChildWindows(parent, CollectOfClass, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// SMTO_ABORTIFHUNG and the 5-second limit keep a hung window from blocking the tool. On failure
// the text stays empty as initialised, and longer texts are cut to 511 characters.
std::wstring ChildText(HWND child) {
    wchar_t text[512] = L"";
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(child, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        &copied);
    return text;
}

// Treats the rectangle's two corners as POINTs and maps them from `owner`'s client coordinates to
// the screen. Example: the item (10,4)-(34,26) in a toolbar whose client origin is at screen
// (200,100) prints 222 115.
void PrintState(bool enabled, RECT rect, HWND owner) {
    MapWindowPoints(owner, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
    std::printf("%s %ld %ld\n", enabled ? "enabled" : "disabled", (rect.left + rect.right) / 2,
                (rect.top + rect.bottom) / 2);
}

int Status(HWND window) {
    // Only the first status bar found is read.
    const auto bars = ChildrenOfClass(window, STATUSCLASSNAMEW);
    if (bars.empty())
        return 1;
    const int panels = static_cast<int>(SendMessageW(bars[0], SB_GETPARTS, 0, 0));
    RemoteBuffer buffer(bars[0], 1024 * sizeof(wchar_t));
    for (int i = 0; i < panels; ++i) {
        const wchar_t none = 0;
        // The zero written first means that a panel which copies nothing prints as an empty line,
        // not as the previous panel's text.
        buffer.Write(&none, sizeof none);
        SendMessageW(bars[0], SB_GETTEXTW, i, reinterpret_cast<LPARAM>(buffer.Address()));
        PrintLine(buffer.Text());
    }
    return 0;
}

// Toolbars are searched first, comparing each button's text exactly and with case; only then are
// children of class "Button" matched by window text. The first match wins.
int Button(HWND window, const wchar_t* text) {
    for (HWND toolbar : ChildrenOfClass(window, TOOLBARCLASSNAMEW)) {
        const int count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
        // One remote buffer per kind of reply, allocated once per toolbar and reused for every
        // button in it.
        RemoteBuffer button(toolbar, sizeof(TBBUTTON));
        RemoteBuffer caption(toolbar, 256 * sizeof(wchar_t));
        RemoteBuffer rect(toolbar, sizeof(RECT));
        for (int i = 0; i < count; ++i) {
            TBBUTTON info{};
            SendMessageW(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(button.Address()));
            button.Read(&info, sizeof info);
            const wchar_t none = 0;
            caption.Write(&none, sizeof none);
            // TB_GETBUTTONTEXTW takes the command id, which is why TB_GETBUTTON is read first.
            // TB_GETITEMRECT below takes the index instead.
            SendMessageW(toolbar, TB_GETBUTTONTEXTW, info.idCommand,
                         reinterpret_cast<LPARAM>(caption.Address()));
            if (caption.Text() != text)
                continue;
            RECT r{};
            SendMessageW(toolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(rect.Address()));
            rect.Read(&r, sizeof r);
            PrintState((info.fsState & TBSTATE_ENABLED) != 0, r, toolbar);
            return 0;
        }
    }
    HWND found = nullptr;
    for (HWND child : ChildrenOfClass(window, L"Button"))
        if (!found && ChildText(child) == text)
            found = child;
    if (!found)
        return 1;
    RECT r{};
    // A client rectangle starts at 0,0, so mapping it from the control itself gives the control's
    // centre on screen.
    GetClientRect(found, &r);
    PrintState(IsWindowEnabled(found), r, found);
    return 0;
}

int Combos(HWND window) {
    for (HWND combo : ChildrenOfClass(window, L"ComboBox")) {
        const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        std::wstring line =
            std::wstring(IsWindowEnabled(combo) ? L"enabled " : L"disabled ") + std::to_wstring(count);
        // At most the first two items are shown, each in brackets. An item of 255 or more
        // characters would not fit the buffer, so it is skipped and shows as "[]".
        for (int i = 0; i < count && i < 2; ++i) {
            wchar_t item[256] = L"";
            if (SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) < 255)
                SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
            line += L" [" + std::wstring(item) + L"]";
        }
        PrintLine(line);
    }
    return 0;
}

} // namespace

// A "*" for the class or the title passes null to FindWindowW, which matches any value there. Exit
// codes: 2 for too few arguments, for "button" without TEXT, or for an unknown command; 1 when no
// window matches.
int wmain(int argc, wchar_t** argv) {
    if (argc < 4)
        return 2;
    const wchar_t* command = argv[1];
    HWND window = FindWindowW(std::wcscmp(argv[2], L"*") == 0 ? nullptr : argv[2],
                              std::wcscmp(argv[3], L"*") == 0 ? nullptr : argv[3]);
    if (!window)
        return 1;
    if (std::wcscmp(command, L"status") == 0)
        return Status(window);
    if (std::wcscmp(command, L"button") == 0 && argc >= 5)
        return Button(window, argv[4]);
    if (std::wcscmp(command, L"combos") == 0)
        return Combos(window);
    return 2;
}
