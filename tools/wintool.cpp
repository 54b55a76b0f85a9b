// wintool.exe: top-level window checks for shell tests (a console program, so its output reaches the
// shell through wine). CLASS or TITLE "*" matches any.
//   wintool find CLASS TITLE              prints the handle; exit 0 when found, else 1
//   wintool close CLASS TITLE             posts WM_CLOSE; exit 1 when there is no such window
//   wintool wait CLASS TITLE SECONDS      exit 0 as soon as the window exists, 1 after SECONDS
//   wintool waitgone CLASS TITLE SECONDS  exit 0 as soon as it is gone, 1 after SECONDS
//   wintool state CLASS TITLE             prints visible, minimized or hidden; exit 1 when missing
//   wintool text CLASS TITLE              prints the window's text, then each descendant's non-empty text,
//                                         one a line (a message box's message, a dialog's labels)
//   wintool ping CLASS TITLE SECONDS      exit 0 once the window's thread answers a sent message, that is
//                                         once it reads its message queue; 1 after SECONDS
//   wintool panels CLASS TITLE            prints the text of each status bar panel, one a line
//   wintool listbox CLASS TITLE           prints the items of the first list box, one a line, the selected
//                                         one preceded by "* "
//   wintool where CLASS TITLE TEXT [N]    prints "X Y", the screen position of the middle of the N-th
//                                         (default first) visible control, tool button or tab whose text is
//                                         TEXT ("&" left out on both sides); exit 1 when there is none
// Bad usage exits with 2.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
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

// A buffer inside the window's process: common controls read and write their answers there.
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, std::size_t size) : size_(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_ != nullptr)
            address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        if (address_ != nullptr)
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_ != nullptr)
            CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool Ok() const { return address_ != nullptr; }
    LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }
    bool Read(void* out, std::size_t size) const {
        SIZE_T done = 0;
        return size <= size_ && ReadProcessMemory(process_, address_, out, size, &done) && done == size;
    }
    bool Write(const void* data, std::size_t size) const {
        SIZE_T done = 0;
        return size <= size_ && WriteProcessMemory(process_, address_, data, size, &done) && done == size;
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    std::size_t size_;
};

LRESULT Send(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, msg, wparam, lparam, SMTO_ABORTIFHUNG, 5000, &answer);
    return static_cast<LRESULT>(answer);
}

struct ClassSearch {
    const wchar_t* ClassName;
    HWND Found = nullptr;
};

BOOL CALLBACK FindChildOfClass(HWND child, LPARAM param) {
    auto* search = reinterpret_cast<ClassSearch*>(param);
    wchar_t name[64] = L"";
    GetClassNameW(child, name, ARRAYSIZE(name));
    if (_wcsicmp(name, search->ClassName) != 0)
        return TRUE;
    search->Found = child;
    return FALSE;
}

HWND ChildOfClass(HWND window, const wchar_t* className) {
    ClassSearch search{className};
    EnumChildWindows(window, FindChildOfClass, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

int PrintPanels(HWND window) {
    HWND bar = ChildOfClass(window, STATUSCLASSNAMEW);
    if (bar == nullptr)
        return 1;
    RemoteBuffer buffer(bar, 4096);
    if (!buffer.Ok())
        return 1;
    const int count = static_cast<int>(Send(bar, SB_GETPARTS, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[2048] = L"";
        const LRESULT length = Send(bar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(i), 0);
        if (LOWORD(length) < ARRAYSIZE(text)) {
            Send(bar, SB_GETTEXTW, static_cast<WPARAM>(i), buffer.Address());
            buffer.Read(text, (LOWORD(length) + 1) * sizeof(wchar_t));
        }
        PrintLine(text);
    }
    return 0;
}

int PrintListBox(HWND window) {
    HWND list = ChildOfClass(window, L"ListBox");
    if (list == nullptr)
        return 1;
    const int count = static_cast<int>(Send(list, LB_GETCOUNT, 0, 0));
    const int selected = static_cast<int>(Send(list, LB_GETCURSEL, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::wstring text(static_cast<std::size_t>(Send(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1,
                          L'\0');
        Send(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::wcslen(text.c_str()));
        PrintLine((i == selected ? L"* " : L"") + text);
    }
    return 0;
}

std::wstring WithoutAmpersands(std::wstring text) {
    std::wstring out;
    for (wchar_t c : text)
        if (c != L'&')
            out += c;
    return out;
}

struct TextSearch {
    std::wstring Text;
    int Skip = 0; // matches still to pass over
    POINT Where{};
    bool Found = false;
};

void Middle(HWND window, const RECT& rect, TextSearch& search) {
    if (search.Skip-- > 0)
        return;
    POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(window, &middle);
    search.Where = middle;
    search.Found = true;
}

// Tool buttons are no windows: the tool bar tells their texts and places.
void SearchToolBar(HWND bar, TextSearch& search) {
    RemoteBuffer buffer(bar, 4096);
    if (!buffer.Ok())
        return;
    const int count = static_cast<int>(Send(bar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count && !search.Found; ++i) {
        TBBUTTON button{};
        Send(bar, TB_GETBUTTON, static_cast<WPARAM>(i), buffer.Address());
        if (!buffer.Read(&button, sizeof(button)) || (button.fsStyle & BTNS_SEP) != 0)
            continue;
        const LRESULT length = Send(bar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(button.idCommand), 0);
        if (length <= 0 || length >= 1000)
            continue;
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        Send(bar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(button.idCommand), buffer.Address());
        buffer.Read(text.data(), text.size() * sizeof(wchar_t));
        text.resize(std::wcslen(text.c_str()));
        if (WithoutAmpersands(text) != search.Text)
            continue;
        RECT rect{};
        Send(bar, TB_GETITEMRECT, static_cast<WPARAM>(i), buffer.Address());
        if (buffer.Read(&rect, sizeof(rect)))
            Middle(bar, rect, search);
    }
}

// Tabs are no windows either: the tab control tells their texts and places.
void SearchTabs(HWND tabs, TextSearch& search) {
    constexpr std::size_t textChars = 256;
    RemoteBuffer buffer(tabs, sizeof(TCITEMW) + textChars * sizeof(wchar_t) + sizeof(RECT));
    if (!buffer.Ok())
        return;
    const int count = static_cast<int>(Send(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count && !search.Found; ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = reinterpret_cast<LPWSTR>(buffer.Address() + sizeof(TCITEMW));
        item.cchTextMax = textChars;
        if (!buffer.Write(&item, sizeof(item)) ||
            !Send(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), buffer.Address()))
            continue;
        std::vector<wchar_t> raw(sizeof(TCITEMW) / sizeof(wchar_t) + textChars, L'\0');
        buffer.Read(raw.data(), raw.size() * sizeof(wchar_t));
        std::wstring text(raw.data() + sizeof(TCITEMW) / sizeof(wchar_t));
        // Tabs carry their caption's blanks (" Script tools "): compare without them.
        while (!text.empty() && text.back() == L' ')
            text.pop_back();
        while (!text.empty() && text.front() == L' ')
            text.erase(0, 1);
        if (WithoutAmpersands(text) != search.Text)
            continue;
        RECT rect{};
        Send(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), buffer.Address());
        if (buffer.Read(&rect, sizeof(rect)))
            Middle(tabs, rect, search);
    }
}

BOOL CALLBACK SearchText(HWND child, LPARAM param) {
    auto* search = reinterpret_cast<TextSearch*>(param);
    if (!IsWindowVisible(child))
        return TRUE;
    wchar_t name[64] = L"";
    GetClassNameW(child, name, ARRAYSIZE(name));
    if (_wcsicmp(name, TOOLBARCLASSNAMEW) == 0) {
        SearchToolBar(child, *search);
    } else if (_wcsicmp(name, WC_TABCONTROLW) == 0) {
        SearchTabs(child, *search);
    } else if (WithoutAmpersands(TextOf(child)) == search->Text) {
        RECT rect{};
        GetClientRect(child, &rect);
        Middle(child, rect, *search);
    }
    return search->Found ? FALSE : TRUE;
}

int PrintWhere(HWND window, const wchar_t* text, int nth) {
    TextSearch search{WithoutAmpersands(text), nth > 1 ? nth - 1 : 0};
    EnumChildWindows(window, SearchText, reinterpret_cast<LPARAM>(&search));
    if (!search.Found)
        return 1;
    std::printf("%ld %ld\n", static_cast<long>(search.Where.x), static_cast<long>(search.Where.y));
    return 0;
}

int Usage() {
    std::fputs(
        "usage: wintool find|close|state|text|panels|listbox CLASS TITLE | wait|waitgone|ping CLASS TITLE "
        "SECONDS | where CLASS TITLE TEXT\n",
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
        HWND target = Find(windowClass, title);
        DWORD_PTR answer = 0;
        return target && SendMessageTimeoutW(target, WM_NULL, 0, 0, SMTO_NORMAL,
                                             static_cast<UINT>(_wtof(argv[4]) * 1000), &answer)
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
    if (std::wcscmp(command, L"state") == 0) {
        if (!window)
            return 1;
        std::puts(!IsWindowVisible(window) ? "hidden" : IsIconic(window) ? "minimized" : "visible");
        return 0;
    }
    if (std::wcscmp(command, L"panels") == 0)
        return window ? PrintPanels(window) : 1;
    if (std::wcscmp(command, L"listbox") == 0)
        return window ? PrintListBox(window) : 1;
    if (std::wcscmp(command, L"where") == 0) {
        if (argc < 5)
            return Usage();
        return window ? PrintWhere(window, argv[4], argc > 5 ? _wtoi(argv[5]) : 1) : 1;
    }
    if (std::wcscmp(command, L"text") == 0) {
        if (!window)
            return 1;
        PrintLine(TextOf(window));
        EnumChildWindows(window, PrintChildText, 0);
        return 0;
    }
    return Usage();
}
