/*
 * Shows a modal message dialog built at run time rather than from a resource. RunMessageDialog
 * hands an empty in-memory template and a DialogState to DialogBoxIndirectParamW. DialogProc
 * stores the state on WM_INITDIALOG, and InitDialog measures the text and captions, creates the
 * icon, the label and the buttons, and sizes and centres the window. A click ends the dialog
 * through ButtonPressed, which records the chosen button in the state.
 */
#include "win32/Win32MessageDialog.h"

#include <algorithm>
#include <vector>

#include "win32/TextConversion.h"

namespace km::win32 {

namespace {

// Logical pixels (96 per inch).
constexpr int kMargin = 12;
constexpr int kIconGap = 12;
constexpr int kTextGap = 16;
constexpr int kButtonMinWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonPadding = 12;
constexpr int kButtonGap = 6;
constexpr int kTextControlId = 0x300;

struct ButtonInfo {
    MessageButton Button;
    int Id;
    unsigned MessageBoxString; // index for user32's message-box texts
    const wchar_t* English;
};

// The user32 index is that of the message box's own texts (OK, Cancel, Abort, Retry, Ignore, Yes, No,
// Close, Help); buttons the message box never shows have none (~0u).
constexpr ButtonInfo kButtons[] = {
    {MessageButton::Yes, IDYES, 5, L"&Yes"},
    {MessageButton::No, IDNO, 6, L"&No"},
    {MessageButton::Ok, IDOK, 0, L"OK"},
    {MessageButton::Cancel, IDCANCEL, 1, L"Cancel"},
    {MessageButton::Abort, IDABORT, 2, L"&Abort"},
    {MessageButton::Retry, IDRETRY, 3, L"&Retry"},
    {MessageButton::Ignore, IDIGNORE, 4, L"&Ignore"},
    {MessageButton::YesToAll, 0x310, ~0u, L"Yes to &All"},
    {MessageButton::NoToAll, 0x311, ~0u, L"N&o to All"},
    {MessageButton::Help, IDHELP, 8, L"Help"},
};

// Linear search of kButtons. A button missing from the table falls back to kButtons[2], the OK
// entry, so it takes OK's id and caption.
const ButtonInfo& InfoOf(MessageButton button) {
    for (const auto& info : kButtons)
        if (info.Button == button)
            return info;
    return kButtons[2];
}

// Shared with the dialog procedure through DWLP_USER. InitDialog and ButtonPressed read Request, a
// click writes Result, and Font is created in InitDialog and deleted by RunMessageDialog once the
// dialog has closed.
struct DialogState {
    const MessageDialogRequest* Request = nullptr;
    MessageButton Result = MessageButton::Cancel;
    HFONT Font = nullptr;
};

struct TextExtent {
    int Width = 0;
    int Height = 0;
};

// DT_CALCRECT makes DrawTextW only measure. With DT_WORDBREAK it wraps at maxWidth and returns the
// height. An empty text is measured as one space, so the label keeps the height of one line.
TextExtent MeasureText(HDC dc, const std::wstring& text, int maxWidth, UINT flags) {
    RECT rect{0, 0, maxWidth, 0};
    DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &rect, flags | DT_CALCRECT);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// Copies the stock GUI font and rescales its height. For example, a height of -12 at 144 dpi
// becomes MulDiv(-12, 144, 96) = -18.
HFONT DialogFont(UINT dpi) {
    LOGFONTW face{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(face), &face);
    // The stock font is sized for 96 dots per inch, like the main window's.
    face.lfHeight = MulDiv(face.lfHeight, static_cast<int>(dpi), 96);
    return CreateFontIndirectW(&face);
}

const wchar_t* KindIcon(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return IDI_WARNING;
    case MessageKind::Error:
        return IDI_ERROR;
    case MessageKind::Confirmation:
        return IDI_QUESTION;
    case MessageKind::Information:
        break;
    }
    return IDI_INFORMATION;
}

// Creates a visible child of zero size, which InitDialog moves into place once the layout is
// known. The control id travels in the HMENU argument, as it does for child windows.
HWND Child(HWND dialog, const wchar_t* className, const std::wstring& text, DWORD style, int id, HFONT font) {
    HWND child = CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                 dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

// Builds the controls, sizes the dialog around them and centres it; the default button takes the
// focus, so it is also first in the tab order (created first).
void InitDialog(HWND dialog, DialogState& state) {
    const MessageDialogRequest& request = *state.Request;
    // Clamped to at least 96, because a zero result would otherwise scale every size down to 0.
    const UINT dpi = std::max<UINT>(GetDpiForWindow(dialog), 96);
    auto scale = [dpi](int logical) { return MulDiv(logical, static_cast<int>(dpi), 96); };
    state.Font = DialogFont(dpi);
    SetWindowTextW(dialog, request.Title.empty() ? PlatformDialogTitle(request.Kind).c_str()
                                                 : Utf8ToWide(request.Title).c_str());

    std::vector<std::wstring> captions;
    for (const auto& button : request.Buttons)
        captions.push_back(button.Caption.empty() ? PlatformButtonCaption(button.Button)
                                                  : Utf8ToWide(button.Caption));
    const std::wstring text = Utf8ToWide(request.Text);

    HDC dc = GetDC(dialog);
    HGDIOBJ oldFont = SelectObject(dc, state.Font);
    // Text wraps at half the screen width, but never at less than 200 logical pixels. On a screen
    // 1920 pixels wide at 96 dpi, it wraps at 960.
    const int maxTextWidth = std::max(scale(200), GetSystemMetricsForDpi(SM_CXSCREEN, dpi) / 2);
    const TextExtent textSize =
        MeasureText(dc, text, maxTextWidth, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    // All buttons share one width: the widest caption plus padding on both sides, and at least 75
    // logical pixels. For example, a caption 100 pixels wide at 96 dpi gives 100 + 2 × 12 = 124.
    int buttonWidth = scale(kButtonMinWidth);
    for (const auto& caption : captions)
        buttonWidth = std::max(buttonWidth,
                               MeasureText(dc, caption, 0, DT_SINGLELINE).Width + 2 * scale(kButtonPadding));
    SelectObject(dc, oldFont);
    ReleaseDC(dialog, dc);

    // The uniform row first; a button's extra width and shift then change only that button.
    struct Placed {
        int Left, Width;
    };
    std::vector<Placed> placed;
    int rowWidth = 0;
    for (std::size_t i = 0; i < request.Buttons.size(); ++i) {
        const auto& button = request.Buttons[i];
        // At 96 dpi, with width 124 and gap 6, the button at i = 2 starts at 2 × 130 = 260 plus
        // its Shift. rowWidth ends as the rightmost edge that any button reaches.
        const int left = static_cast<int>(i) * (buttonWidth + scale(kButtonGap)) + scale(button.Shift);
        placed.push_back({left, buttonWidth + scale(button.ExtraWidth)});
        rowWidth = std::max(rowWidth, left + placed.back().Width);
    }

    const int iconSize = GetSystemMetricsForDpi(SM_CXICON, dpi);
    const int margin = scale(kMargin);
    const int textLeft = margin + iconSize + scale(kIconGap);
    // Takes the wider of the icon column plus text and the button row with a margin on each side,
    // then adds one more margin.
    const int clientWidth = std::max(textLeft + textSize.Width, rowWidth + 2 * margin) + margin;
    const int bodyHeight = std::max(iconSize, textSize.Height);
    const int buttonTop = margin + bodyHeight + scale(kTextGap);
    const int buttonHeight = scale(kButtonHeight);
    const int clientHeight = buttonTop + buttonHeight + margin;

    HWND icon = Child(dialog, L"STATIC", L"", SS_ICON, -1, state.Font);
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, KindIcon(request.Kind))), 0);
    MoveWindow(icon, margin, margin, iconSize, iconSize, FALSE);
    HWND label =
        Child(dialog, L"STATIC", text, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, kTextControlId, state.Font);
    MoveWindow(label, textLeft, margin + (bodyHeight - textSize.Height) / 2, textSize.Width, textSize.Height,
               FALSE);

    const int rowLeft = (clientWidth - rowWidth) / 2;
    HWND focus = nullptr;
    auto createButton = [&](std::size_t i) {
        const MessageButton kind = request.Buttons[i].Button;
        const bool isDefault = kind == request.Default;
        HWND button =
            Child(dialog, L"BUTTON", captions[i], WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                  InfoOf(kind).Id, state.Font);
        MoveWindow(button, rowLeft + placed[i].Left, buttonTop, placed[i].Width, buttonHeight, FALSE);
        if (isDefault)
            focus = button;
    };
    // Two passes create the default button first, which puts it first in the tab order. If no
    // listed button matches Default, focus stays null and no default id is set. If several match,
    // the last one created takes the focus.
    for (std::size_t i = 0; i < request.Buttons.size(); ++i)
        if (request.Buttons[i].Button == request.Default)
            createButton(i);
    for (std::size_t i = 0; i < request.Buttons.size(); ++i)
        if (request.Buttons[i].Button != request.Default)
            createButton(i);

    RECT frame{0, 0, clientWidth, clientHeight};
    // Turns the client rectangle into the window rectangle for the dialog's actual styles at this
    // dpi, so that the client area is exactly clientWidth by clientHeight.
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)), dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    MONITORINFO monitor{sizeof(monitor), {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& screen = monitor.rcWork;
    SetWindowPos(dialog, nullptr, screen.left + (screen.right - screen.left - width) / 2,
                 screen.top + (screen.bottom - screen.top - height) / 2, width, height, SWP_NOZORDER);
    if (focus != nullptr) {
        SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(focus)), 0);
        SetFocus(focus);
    }
}

// A click on any listed button's id ends the dialog with that button as Result. IDCANCEL, which
// Escape and the close box send, ends it with Cancel even when no Cancel button is listed. Any
// other command returns false and is left unhandled.
bool ButtonPressed(HWND dialog, DialogState& state, int id) {
    for (const auto& button : state.Request->Buttons) {
        if (InfoOf(button.Button).Id == id) {
            state.Result = button.Button;
            EndDialog(dialog, 1);
            return true;
        }
    }
    if (id == IDCANCEL) { // Escape or the close box
        state.Result = MessageButton::Cancel;
        EndDialog(dialog, 1);
        return true;
    }
    return false;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lparam);
        InitDialog(dialog, *reinterpret_cast<DialogState*>(lparam));
        return FALSE; // the focus is set
    case WM_COMMAND:
        return state != nullptr && HIWORD(wparam) == BN_CLICKED &&
               ButtonPressed(dialog, *state, LOWORD(wparam));
    default:
        return FALSE;
    }
}

} // namespace

int MessageButtonId(MessageButton button) {
    return InfoOf(button).Id;
}

// getString is looked up once and cached in a static. A button without an index (~0u), or whose
// text is missing or empty, falls back to the English caption.
std::wstring PlatformButtonCaption(MessageButton button) {
    const ButtonInfo& info = InfoOf(button);
    // user32 hands out the message box's own (translated) button texts on Windows; Wine lacks the export.
    using GetString = LPCWSTR(WINAPI*)(UINT);
    static const auto getString = reinterpret_cast<GetString>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "MB_GetString")));
    if (getString != nullptr && info.MessageBoxString != ~0u)
        if (LPCWSTR text = getString(info.MessageBoxString); text != nullptr && *text != L'\0')
            return text;
    return info.English;
}

std::wstring PlatformDialogTitle(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return L"Warning";
    case MessageKind::Error:
        return L"Error";
    case MessageKind::Confirmation:
        return L"Confirm";
    case MessageKind::Information:
        break;
    }
    return L"Information";
}

MessageButton RunMessageDialog(HWND owner, const MessageDialogRequest& request) {
    // An empty template (header, then no menu, the standard class and no title): the controls are made
    // and placed once the text has been measured. DLGTEMPLATE is 18 bytes, WORD-aligned; the whole must
    // start DWORD-aligned.
    alignas(DWORD) WORD dialogTemplate[12] = {};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dialogTemplate[0] = LOWORD(style);
    dialogTemplate[1] = HIWORD(style);
    DialogState state;
    state.Request = &request;
    const INT_PTR shown =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate),
                                owner, DialogProc, reinterpret_cast<LPARAM>(&state));
    if (state.Font != nullptr)
        DeleteObject(state.Font);
    // Any other return, such as -1 when the dialog cannot be created, is read as Cancel.
    return shown == 1 ? state.Result : MessageButton::Cancel;
}

} // namespace km::win32
