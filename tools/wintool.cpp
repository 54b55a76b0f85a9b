// wintool.exe: top-level windows and the controls in them, for shell tests (a console program, so its
// output reaches the shell through wine). CLASS or TITLE "*" matches any.
//   wintool find CLASS TITLE              prints the handle; exit 0 when found, else 1
//   wintool close CLASS TITLE             posts WM_CLOSE; exit 1 when there is no such window
//   wintool wait CLASS TITLE SECONDS      exit 0 as soon as the window exists, 1 after SECONDS
//   wintool waitgone CLASS TITLE SECONDS  exit 0 as soon as it is gone, 1 after SECONDS
//   wintool state CLASS TITLE             prints visible, minimized or hidden; exit 1 when missing
//   wintool text CLASS TITLE              prints the window's text, then each descendant's non-empty text,
//                                         one a line (a message box's message, a dialog's labels)
//   wintool ping CLASS TITLE SECONDS      exit 0 once the window exists and its thread answers a sent
//                                         message, that is once it reads its message queue; 1 after SECONDS
//   wintool endsession CLASS TITLE        sends what Windows sends at a log-off: WM_QUERYENDSESSION, then
//                                         WM_ENDSESSION (TRUE); prints the first answer; exit 0 when the
//                                         window agreed and both messages were handled
//   wintool statusbar CLASS TITLE         prints the text of each status bar panel, one a line
//   wintool tabs CLASS TITLE              prints the caption of every tab of every tab control, one a line
//   wintool listview CLASS TITLE          prints the list view's column captions, then each row, the
//                                         columns separated by " | "
//   wintool tabpoint CLASS TITLE CAPTION  prints the screen position "X Y" of the middle of the tab with
//                                         this caption (exit 1 when there is none)
//   wintool childpoint CLASS TITLE CHILDCLASS N
//                                         prints "X Y" of the middle of the N-th (from 0) visible descendant
//                                         window of class CHILDCLASS
//   wintool listbox CLASS TITLE           prints the items of the first list box, one a line, the selected
//                                         one preceded by "* "
//   wintool where CLASS TITLE TEXT [N]    prints "X Y" of the middle of the N-th (from 1) visible control,
//                                         tool button or tab whose text is TEXT ("&" and the blanks around
//                                         it left out on both sides); exit 1 when there is none
//   wintool button CLASS TITLE TEXT       prints "enabled X Y" or "disabled X Y" for the tool button or
//                                         button control whose text is exactly TEXT (X Y: its middle on
//                                         screen); exit 1 when there is none
//   wintool combos CLASS TITLE            prints each combo box as "enabled|disabled COUNT [FIRST] [SECOND]"
// Common controls keep their texts in the owning process: these commands read them through a buffer
// allocated there.
// Bad usage exits with 2.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace {

const wchar_t* AnyIfStar(const wchar_t* text) {
    return std::wcscmp(text, L"*") == 0 ? nullptr : text;
}

HWND Find(const wchar_t* windowClass, const wchar_t* title) {
    return FindWindowW(AnyIfStar(windowClass), AnyIfStar(title));
}

// Polls rather than sleeping a fixed time, so a test waits only as long as it must.
int WaitFor(const wchar_t* windowClass, const wchar_t* title, const wchar_t* seconds, bool present) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(_wtof(seconds) * 1000);
    for (;;) {
        if ((Find(windowClass, title) != nullptr) == present)
            return 0;
        if (GetTickCount64() >= deadline)
            return 1;
        Sleep(20);
    }
}

// WM_GETTEXT rather than GetWindowText: the latter reads no control of another process.
std::wstring TextOf(HWND window) {
    wchar_t text[4096] = L"";
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, ARRAYSIZE(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        5000, &copied);
    return text;
}

// As UTF-8, whatever the console's code page: the shell compares it with its own text.
void PrintLine(const std::wstring& text) {
    std::string bytes(text.size() * 3, '\0');
    bytes.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr)));
    bytes += '\n';
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

BOOL CALLBACK PrintChildText(HWND child, LPARAM) {
    const std::wstring text = TextOf(child);
    if (!text.empty())
        PrintLine(text);
    return TRUE;
}

// A buffer in the process that owns `window`, for messages whose arguments point to memory.
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, std::size_t size) : size_(size) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
        if (process_ != nullptr)
            address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    ~RemoteBuffer() {
        if (address_ != nullptr)
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_ != nullptr)
            CloseHandle(process_);
    }
    bool Ok() const { return address_ != nullptr; }
    LPARAM Address(std::size_t offset = 0) const {
        return reinterpret_cast<LPARAM>(static_cast<char*>(address_) + offset);
    }
    void Write(const void* data, std::size_t size, std::size_t offset = 0) {
        WriteProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr);
    }
    void Read(void* data, std::size_t size, std::size_t offset = 0) const {
        ReadProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr);
    }
    std::wstring ReadText(std::size_t offset, std::size_t chars) const {
        std::wstring text(chars, L'\0');
        Read(text.data(), chars * sizeof(wchar_t), offset);
        text.resize(std::wcslen(text.c_str()));
        return text;
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    std::size_t size_;
};

constexpr std::size_t kTextChars = 1024;

struct DescendantSearch {
    const wchar_t* ClassName;
    bool VisibleOnly;
    std::vector<HWND> Found;
};

BOOL CALLBACK AddDescendant(HWND child, LPARAM param) {
    auto& search = *reinterpret_cast<DescendantSearch*>(param);
    wchar_t name[64] = L"";
    GetClassNameW(child, name, 64);
    if (lstrcmpiW(name, search.ClassName) == 0 && (!search.VisibleOnly || IsWindowVisible(child)))
        search.Found.push_back(child);
    return TRUE;
}

std::vector<HWND> Descendants(HWND window, const wchar_t* className, bool visibleOnly) {
    DescendantSearch search{className, visibleOnly, {}};
    EnumChildWindows(window, AddDescendant, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

std::vector<std::wstring> StatusBarTexts(HWND bar) {
    std::vector<std::wstring> texts;
    RemoteBuffer buffer(bar, kTextChars * sizeof(wchar_t));
    const int parts = static_cast<int>(SendMessageW(bar, SB_GETPARTS, 0, 0));
    for (int i = 0; buffer.Ok() && i < parts; ++i) {
        const wchar_t none = 0;
        buffer.Write(&none, sizeof none); // a panel the bar does not answer for reads as empty
        SendMessageW(bar, SB_GETTEXTW, i, buffer.Address());
        texts.push_back(buffer.ReadText(0, kTextChars));
    }
    return texts;
}

std::vector<std::wstring> TabCaptions(HWND tabs) {
    std::vector<std::wstring> captions;
    RemoteBuffer buffer(tabs, sizeof(TCITEMW) + kTextChars * sizeof(wchar_t));
    const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; buffer.Ok() && i < count; ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = reinterpret_cast<LPWSTR>(buffer.Address(sizeof(TCITEMW)));
        item.cchTextMax = kTextChars;
        buffer.Write(&item, sizeof(item));
        SendMessageW(tabs, TCM_GETITEMW, i, buffer.Address());
        captions.push_back(buffer.ReadText(sizeof(TCITEMW), kTextChars));
    }
    return captions;
}

std::vector<std::wstring> ListViewLines(HWND view) {
    std::vector<std::wstring> lines;
    RemoteBuffer buffer(view, sizeof(LVITEMW) + sizeof(HDITEMW) + kTextChars * sizeof(wchar_t));
    if (!buffer.Ok())
        return lines;
    const std::size_t textAt = sizeof(LVITEMW) + sizeof(HDITEMW);
    HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    std::wstring line;
    for (int c = 0; c < columns; ++c) {
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = reinterpret_cast<LPWSTR>(buffer.Address(textAt));
        item.cchTextMax = kTextChars;
        buffer.Write(&item, sizeof(item), sizeof(LVITEMW));
        SendMessageW(header, HDM_GETITEMW, c, buffer.Address(sizeof(LVITEMW)));
        line += (c ? L" | " : L"") + buffer.ReadText(textAt, kTextChars);
    }
    lines.push_back(line);
    const int rows = static_cast<int>(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < rows; ++r) {
        line.clear();
        for (int c = 0; c < columns; ++c) {
            LVITEMW item{};
            item.iSubItem = c;
            item.pszText = reinterpret_cast<LPWSTR>(buffer.Address(textAt));
            item.cchTextMax = kTextChars;
            buffer.Write(&item, sizeof(item));
            SendMessageW(view, LVM_GETITEMTEXTW, r, buffer.Address());
            line += (c ? L" | " : L"") + buffer.ReadText(textAt, kTextChars);
        }
        lines.push_back(line);
    }
    return lines;
}

void PrintPoint(HWND window, RECT rect) {
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    std::printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// The place of a tab in its tab control.
RECT TabRect(HWND tabs, std::size_t index) {
    RECT rect{};
    RemoteBuffer buffer(tabs, sizeof(RECT));
    if (buffer.Ok()) {
        SendMessageW(tabs, TCM_GETITEMRECT, index, buffer.Address());
        buffer.Read(&rect, sizeof(rect));
    }
    return rect;
}

// The middle of the tab with this caption, in any tab control of the window.
int TabPoint(HWND window, const wchar_t* caption) {
    for (HWND tabs : Descendants(window, WC_TABCONTROLW, true)) {
        const auto captions = TabCaptions(tabs);
        for (std::size_t i = 0; i < captions.size(); ++i) {
            if (captions[i] != caption)
                continue;
            PrintPoint(tabs, TabRect(tabs, i));
            return 0;
        }
    }
    return 1;
}

std::vector<std::wstring> ListBoxLines(HWND list) {
    std::vector<std::wstring> lines;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    const int selected = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The system carries LB_GETTEXT's text across processes.
        std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::wcslen(text.c_str()));
        lines.push_back((i == selected ? L"* " : L"") + text);
    }
    return lines;
}

struct ToolButton {
    std::wstring Text;
    RECT Rect; // in the tool bar
    bool Enabled;
};

// The buttons of a tool bar (tool buttons are no windows), separators left out.
std::vector<ToolButton> ToolButtons(HWND toolbar) {
    std::vector<ToolButton> buttons;
    RemoteBuffer buffer(toolbar, sizeof(TBBUTTON) + sizeof(RECT) + kTextChars * sizeof(wchar_t));
    if (!buffer.Ok())
        return buttons;
    const std::size_t rectAt = sizeof(TBBUTTON), textAt = sizeof(TBBUTTON) + sizeof(RECT);
    const int count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        SendMessageW(toolbar, TB_GETBUTTON, i, buffer.Address());
        buffer.Read(&button, sizeof(button));
        if ((button.fsStyle & BTNS_SEP) != 0 ||
            SendMessageW(toolbar, TB_GETBUTTONTEXTW, button.idCommand, 0) >= static_cast<LRESULT>(kTextChars))
            continue;
        const wchar_t none = 0;
        buffer.Write(&none, sizeof none, textAt);
        SendMessageW(toolbar, TB_GETBUTTONTEXTW, button.idCommand, buffer.Address(textAt));
        RECT rect{};
        SendMessageW(toolbar, TB_GETITEMRECT, i, buffer.Address(rectAt));
        buffer.Read(&rect, sizeof(rect), rectAt);
        buttons.push_back(
            {buffer.ReadText(textAt, kTextChars), rect, (button.fsState & TBSTATE_ENABLED) != 0});
    }
    return buttons;
}

// What a person reads on a control: without the "&" of its Alt key and the blanks around it.
std::wstring Readable(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text)
        if (c != L'&')
            out += c;
    const auto first = out.find_first_not_of(L' ');
    return first == std::wstring::npos ? L"" : out.substr(first, out.find_last_not_of(L' ') - first + 1);
}

// The places of the items called `text` inside one control: tool buttons and tabs are no windows.
std::vector<std::pair<HWND, RECT>> ItemsCalled(HWND control, const std::wstring& text) {
    std::vector<std::pair<HWND, RECT>> found;
    wchar_t name[64] = L"";
    GetClassNameW(control, name, 64);
    if (lstrcmpiW(name, TOOLBARCLASSNAMEW) == 0) {
        for (const ToolButton& button : ToolButtons(control))
            if (Readable(button.Text) == text)
                found.emplace_back(control, button.Rect);
    } else if (lstrcmpiW(name, WC_TABCONTROLW) == 0) {
        const auto captions = TabCaptions(control);
        for (std::size_t i = 0; i < captions.size(); ++i)
            if (Readable(captions[i]) == text)
                found.emplace_back(control, TabRect(control, i));
    } else if (Readable(TextOf(control)) == text) {
        RECT rect{};
        GetClientRect(control, &rect);
        found.emplace_back(control, rect);
    }
    return found;
}

BOOL CALLBACK AddVisible(HWND child, LPARAM param) {
    if (IsWindowVisible(child))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
    return TRUE;
}

int WherePoint(HWND window, const wchar_t* text, int nth) {
    std::vector<HWND> children;
    EnumChildWindows(window, AddVisible, reinterpret_cast<LPARAM>(&children));
    int seen = 0;
    for (HWND child : children)
        for (const auto& [control, rect] : ItemsCalled(child, Readable(text)))
            if (++seen == nth) {
                PrintPoint(control, rect);
                return 0;
            }
    return 1;
}

void PrintState(bool enabled, HWND owner, RECT rect) {
    MapWindowPoints(owner, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    std::printf("%s %ld %ld\n", enabled ? "enabled" : "disabled", (rect.left + rect.right) / 2,
                (rect.top + rect.bottom) / 2);
}

// The tool button, else the button control, whose text is exactly `text`, with its state.
int ButtonState(HWND window, const wchar_t* text) {
    for (HWND toolbar : Descendants(window, TOOLBARCLASSNAMEW, false))
        for (const ToolButton& button : ToolButtons(toolbar))
            if (button.Text == text) {
                PrintState(button.Enabled, toolbar, button.Rect);
                return 0;
            }
    for (HWND child : Descendants(window, L"Button", false))
        if (TextOf(child) == text) {
            RECT rect{};
            GetClientRect(child, &rect);
            PrintState(IsWindowEnabled(child), child, rect);
            return 0;
        }
    return 1;
}

// Each combo box: its state, its number of items and the first two of them.
std::vector<std::wstring> ComboLines(HWND window) {
    std::vector<std::wstring> lines;
    for (HWND combo : Descendants(window, L"ComboBox", false)) {
        const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        std::wstring line =
            std::wstring(IsWindowEnabled(combo) ? L"enabled " : L"disabled ") + std::to_wstring(count);
        for (int i = 0; i < count && i < 2; ++i) {
            // The system carries CB_GETLBTEXT's text across processes.
            wchar_t item[256] = L"";
            if (SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) < 255)
                SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
            line += L" [" + std::wstring(item) + L"]";
        }
        lines.push_back(line);
    }
    return lines;
}

int PrintAll(const std::vector<std::wstring>& lines) {
    for (const auto& line : lines)
        PrintLine(line);
    return 0;
}

int ControlCommand(const wchar_t* command, HWND window, int argc, wchar_t** argv) {
    if (std::wcscmp(command, L"statusbar") == 0) {
        auto bars = Descendants(window, STATUSCLASSNAMEW, false);
        return bars.empty() ? 1 : PrintAll(StatusBarTexts(bars.front()));
    }
    if (std::wcscmp(command, L"tabs") == 0) {
        for (HWND tabs : Descendants(window, WC_TABCONTROLW, false))
            PrintAll(TabCaptions(tabs));
        return 0;
    }
    if (std::wcscmp(command, L"listview") == 0) {
        auto views = Descendants(window, WC_LISTVIEWW, false);
        return views.empty() ? 1 : PrintAll(ListViewLines(views.front()));
    }
    if (std::wcscmp(command, L"listbox") == 0) {
        auto lists = Descendants(window, L"ListBox", false);
        return lists.empty() ? 1 : PrintAll(ListBoxLines(lists.front()));
    }
    if (std::wcscmp(command, L"combos") == 0)
        return PrintAll(ComboLines(window));
    if (std::wcscmp(command, L"button") == 0 && argc >= 5)
        return ButtonState(window, argv[4]);
    if (std::wcscmp(command, L"where") == 0 && argc >= 5)
        return WherePoint(window, argv[4], argc > 5 ? _wtoi(argv[5]) : 1);
    if (std::wcscmp(command, L"tabpoint") == 0 && argc >= 5)
        return TabPoint(window, argv[4]);
    if (std::wcscmp(command, L"childpoint") == 0 && argc >= 6) {
        auto children = Descendants(window, argv[4], true);
        const auto index = static_cast<std::size_t>(_wtoi(argv[5]));
        if (index >= children.size())
            return 1;
        RECT rect;
        GetClientRect(children[index], &rect);
        PrintPoint(children[index], rect);
        return 0;
    }
    return -1;
}

int Usage() {
    std::fputs(
        "usage: wintool find|close|state|text|statusbar|tabs|listview|listbox|combos|endsession CLASS TITLE "
        "| "
        "wait|waitgone|ping CLASS TITLE SECONDS | tabpoint CLASS TITLE CAPTION | childpoint CLASS TITLE "
        "CHILDCLASS N | where CLASS TITLE TEXT [N] | button CLASS TITLE TEXT\n",
        stderr);
    return 2;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4)
        return Usage();
    const wchar_t* command = argv[1];
    const wchar_t* windowClass = argv[2];
    const wchar_t* title = argv[3];
    if (std::wcscmp(command, L"wait") == 0 || std::wcscmp(command, L"waitgone") == 0) {
        if (argc < 5)
            return Usage();
        return WaitFor(windowClass, title, argv[4], command[4] == L'\0');
    }
    if (std::wcscmp(command, L"ping") == 0) {
        if (argc < 5)
            return Usage();
        // The window may not be there yet: a program that is starting creates it first.
        const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(_wtof(argv[4]) * 1000);
        if (WaitFor(windowClass, title, argv[4], true) != 0)
            return 1;
        const ULONGLONG now = GetTickCount64();
        DWORD_PTR answer = 0;
        return SendMessageTimeoutW(Find(windowClass, title), WM_NULL, 0, 0, SMTO_NORMAL,
                                   static_cast<UINT>(deadline > now ? deadline - now : 1), &answer)
                   ? 0
                   : 1;
    }
    HWND window = Find(windowClass, title);
    if (std::wcscmp(command, L"find") == 0) {
        if (!window)
            return 1;
        std::printf("0x%llx\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
        return 0;
    }
    if (std::wcscmp(command, L"close") == 0)
        return window && PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    if (std::wcscmp(command, L"endsession") == 0) {
        if (!window)
            return 1;
        DWORD_PTR agreed = 0, ended = 0;
        if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000,
                                 &agreed))
            return 1;
        std::printf("%s\n", agreed ? "agreed" : "refused");
        if (!agreed)
            return 1;
        return SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000, &ended)
                   ? 0
                   : 1;
    }
    if (std::wcscmp(command, L"state") == 0) {
        if (!window)
            return 1;
        std::puts(!IsWindowVisible(window) ? "hidden" : IsIconic(window) ? "minimized" : "visible");
        return 0;
    }
    if (std::wcscmp(command, L"text") == 0) {
        if (!window)
            return 1;
        PrintLine(TextOf(window));
        EnumChildWindows(window, PrintChildText, 0);
        return 0;
    }
    if (!window)
        return 1;
    if (const int result = ControlCommand(command, window, argc, argv); result >= 0)
        return result;
    return Usage();
}
