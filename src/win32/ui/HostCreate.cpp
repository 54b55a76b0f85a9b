// Creating the form window and one native control per component.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <richedit.h>

#include "win32/ui/FormHost.h"
#include "win32/ui/HostDefs.h"
#include "win32/ui/WideText.h"

namespace km::win32::ui {

using namespace km::ui;
using namespace detail;

namespace {

struct NativeClass {
    const wchar_t* ClassName;
    DWORD Style;
    DWORD ExStyle;
};

// Window class and styles of each kind; non-auto buttons because the model decides the check state.
NativeClass ClassOf(const TControl& control) {
    // Every kind returns a distinct window class and style set, and the WS_TABSTOP style is left
    // off only the label, image, status bar, tool bar and container kinds, so these never take
    // focus through the native Tab handling.
    constexpr DWORD edge = WS_EX_CLIENTEDGE;
    constexpr DWORD tab = WS_TABSTOP;
    switch (control.Kind()) {
    case ComponentKind::Label:
        return {L"STATIC", SS_LEFT | SS_NOTIFY, 0};
    case ComponentKind::Button:
        return {L"BUTTON",
                (static_cast<const TButton&>(control).Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | tab, 0};
    case ComponentKind::CheckBox:
        return {L"BUTTON", BS_CHECKBOX | tab, 0};
    case ComponentKind::RadioButton:
        return {L"BUTTON", BS_RADIOBUTTON | tab, 0};
    case ComponentKind::Edit:
        return {L"EDIT", ES_AUTOHSCROLL | tab, edge};
    case ComponentKind::Memo:
        return {L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | tab, edge};
    case ComponentKind::RichEdit: {
        const bool wrap = static_cast<const TRichEdit&>(control).WordWrap();
        // Without word wrap the rich edit gets a horizontal scroll bar and scrolls sideways as
        // text is typed past the right edge; CreateNative also turns wrapping off in the control
        // itself so that both settings agree.
        return {MSFTEDIT_CLASS,
                ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL | WS_VSCROLL | tab |
                    (wrap ? 0 : WS_HSCROLL | ES_AUTOHSCROLL),
                edge};
    }
    case ComponentKind::Image:
        return {L"STATIC", SS_OWNERDRAW | SS_NOTIFY, 0};
    case ComponentKind::ListBox:
        return {L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | tab, edge};
    case ComponentKind::ComboBox: {
        // A drop-down list has no edit field, so only the free-text drop-down style needs
        // horizontal autoscroll in its edit part.
        const bool list = static_cast<const TComboBox&>(control).Style() == TComboStyle::DropDownList;
        return {WC_COMBOBOXW, (list ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL) | WS_VSCROLL | tab,
                0};
    }
    case ComponentKind::ListView:
    case ComponentKind::StringGrid:
        // List views and string grids share one native class; InitListView then adds grid lines
        // for grids only.
        return {WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | tab, edge};
    case ComponentKind::PageControl:
        // The sheets are its children: Tab moves into them only through a control parent.
        return {WC_TABCONTROLW, WS_CLIPCHILDREN | tab, WS_EX_CONTROLPARENT};
    case ComponentKind::StatusBar:
        // CCS_NOPARENTALIGN and CCS_NORESIZE keep the bar from docking and sizing itself to its
        // parent, so its place comes only from the host's layout.
        return {STATUSCLASSNAMEW, SBARS_SIZEGRIP | CCS_NOPARENTALIGN | CCS_NORESIZE, 0};
    case ComponentKind::ToolBar:
        return {TOOLBARCLASSNAMEW,
                TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS | CCS_NOPARENTALIGN | CCS_NORESIZE |
                    CCS_NODIVIDER,
                0};
    case ComponentKind::Panel:
        // An auto-scrolling panel gets a vertical scroll bar; the container class's window
        // procedure has to handle it, since nothing here reads the scroll position.
        return {kContainerClass,
                WS_CLIPCHILDREN | (static_cast<const TPanel&>(control).AutoScroll() ? WS_VSCROLL : 0u),
                WS_EX_CONTROLPARENT};
    default: // group boxes, tab sheets
        return {kContainerClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    }
}

// Compares pointers, not text: only the two branches that return kContainerClass match, so panels,
// group boxes, tab sheets and any kind that falls to the default branch count as containers.
bool IsContainer(const TControl& control) {
    return ClassOf(control).ClassName == kContainerClass;
}

} // namespace

void FormHost::CreateFormWindow() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const std::wstring className = Utf8ToWide(form_.ClassName());
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // A class that is already registered, for example by an earlier form with the same ClassName,
    // is reused as it stands, so its procedure, cursor and icons come from the first registration.
    if (!GetClassInfoExW(instance, className.c_str(), &windowClass)) {
        windowClass.lpfnWndProc = FormProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = className.c_str();
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        // The system-colour value plus one is the documented way to name a system colour as a
        // class background brush.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.hIcon = ApplicationIcon(GetSystemMetrics(SM_CXICON));
        windowClass.hIconSm = ApplicationIcon(GetSystemMetrics(SM_CXSMICON));
        RegisterClassExW(&windowClass);
    }

    // dpi_ is set before the Scale calls below, and is corrected after creation when the window
    // lands on a monitor with another DPI.
    dpi_ = GetDpiForSystem();
    const TRect& bounds = form_.Bounds();
    // A width or height that is zero or negative falls back to 640 by 480 before scaling.
    const int width = Scale(bounds.Width > 0 ? bounds.Width : 640);
    const int height = Scale(bounds.Height > 0 ? bounds.Height : 480);
    RECT work{0, 0, width, height};
    // Only the work area matters here; the initial width and height in the RECT are not used for
    // centring.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // A dialog's size is that of its client area; it is centred like the main window.
    const DWORD style = form_.Dialog() ? WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN
                                       : WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_CONTROLPARENT | (form_.Dialog() ? WS_EX_DLGMODALFRAME : 0);
    // For a main window the bounds are the outer size; only a dialog's bounds are grown by
    // AdjustWindowRectEx to add the caption and frame.
    int frameWidth = width;
    int frameHeight = height;
    if (form_.Dialog()) {
        RECT frame{0, 0, width, height};
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
        frameWidth = frame.right - frame.left;
        frameHeight = frame.bottom - frame.top;
    }
    // Centres the frame in the work area; the max clamps a frame larger than the area to its left
    // or top edge. For example, a work area from 0 to 1920 and a frame 800 wide gives left 560.
    const int left = work.left + std::max(0L, (work.right - work.left - frameWidth) / 2);
    const int top = work.top + std::max(0L, (work.bottom - work.top - frameHeight) / 2);
    // The returned handle is not stored here; the check below reads hwnd_, so it has to be filled
    // in during creation from the `this` passed as creation data.
    CreateWindowExW(exStyle, className.c_str(), Utf8ToWide(form_.Caption()).c_str(), style, left, top,
                    frameWidth, frameHeight, owner_, nullptr, instance, this);
    if (hwnd_ == nullptr)
        throw Error("Cannot create the window " + form_.ClassName());
    const UINT windowDpi = GetDpiForWindow(hwnd_);
    // GetDpiForWindow returns 0 on failure, which keeps the system DPI; otherwise the window is
    // resized with the monitor's DPI and keeps its position.
    if (windowDpi != 0 && windowDpi != dpi_) {
        dpi_ = windowDpi;
        SetWindowPos(hwnd_, nullptr, 0, 0, Scale(bounds.Width), Scale(bounds.Height),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    timers_.SetWindow(hwnd_);

    // Only the first tray icon component is kept; any later ones are never assigned to tray_.
    for (const auto& component : form_.Components())
        if (auto* tray = dynamic_cast<TTrayIcon*>(component.get()); tray != nullptr && tray_ == nullptr)
            tray_ = tray;

    // Children must exist before the page padding and the layout, since both work on their
    // windows.
    CreateChildren(form_, hwnd_);
    UpdatePagePadding();
    Layout();
}

void FormHost::CreateChildren(TControl& parent, HWND parentHwnd) {
    // A tool bar's model children are not given windows; its buttons are added as native items by
    // InitToolBar instead.
    if (parent.Kind() == ComponentKind::ToolBar)
        return;
    for (TControl* child : parent.Controls()) {
        HWND hwnd = CreateNative(*child, parentHwnd);
        // Depth first, so a page control's sheets are registered in natives_ before MirrorPages
        // looks them up to show only the active one.
        CreateChildren(*child, hwnd);
        if (child->Kind() == ComponentKind::PageControl)
            MirrorPages(static_cast<TPageControl&>(*child));
    }
}

HWND FormHost::CreateNative(TControl& control, HWND parentHwnd) {
    const NativeClass native = ClassOf(control);
    // Control ids and tool button command ids share the nextId_ counter, so no two windows or tool
    // buttons get the same id.
    const int id = nextId_++;
    const std::wstring caption = Utf8ToWide(control.Caption());
    // Controls are created with zero size and without WS_VISIBLE; Layout places them, and
    // MirrorAll shows them at the end of this method.
    HWND hwnd = CreateWindowExW(native.ExStyle, native.ClassName, caption.c_str(),
                                WS_CHILD | WS_CLIPSIBLINGS | native.Style, 0, 0, 0, 0, parentHwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                IsContainer(control) ? this : nullptr);
    if (hwnd == nullptr)
        throw Error("Cannot create the control " + control.Name());
    // Both maps are filled before any message is sent below, so lookups from the control or from
    // the window both work during setup.
    natives_[&control] = Native{hwnd, &control, {}};
    byHwnd_[hwnd] = &control;

    // applying_ stays raised until this method returns, covering the font, mode and MirrorAll
    // steps, so their notifications are marked as the host's own changes.
    Applying applying(applying_);
    // FALSE skips the redraw because the window is not yet visible.
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control.Font())), FALSE);
    switch (control.Kind()) {
    case ComponentKind::RichEdit: {
        // Code editors take plain text only; formatting pasted into them would be noise.
        if (control.Font().FixedPitch)
            SendMessageW(hwnd, EM_SETTEXTMODE, TM_PLAINTEXT, 0);
        if (!static_cast<TRichEdit&>(control).WordWrap())
            SendMessageW(hwnd, EM_SETTARGETDEVICE, 0, 1);
        // Rich edit controls send no change or selection notifications unless these bits are in
        // their event mask.
        SendMessageW(hwnd, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
        break;
    }
    case ComponentKind::ListView:
    case ComponentKind::StringGrid:
        InitListView(control, hwnd);
        break;
    case ComponentKind::ToolBar:
        InitToolBar(static_cast<TToolBar&>(control), hwnd);
        break;
    default:
        break;
    }
    MirrorAll(control);
    return hwnd;
}

void FormHost::InitListView(TControl& control, HWND hwnd) {
    DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
    if (control.Kind() == ComponentKind::StringGrid)
        extended |= LVS_EX_GRIDLINES;
    ListView_SetExtendedListViewStyle(hwnd, extended);
}

void FormHost::InitToolBar(TToolBar& bar, HWND hwnd) {
    // The structure size has to be sent before any button is added.
    SendMessageW(hwnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Text only: no room for pictures.
    SendMessageW(hwnd, TB_SETBITMAPSIZE, 0, MAKELONG(0, 0));
    for (TToolButton* button : bar.Buttons()) {
        // Each button, separators included, gets a command id, mapped both ways so clicks can find
        // the button and MirrorToolButton can find the id.
        const int id = nextId_++;
        toolCommands_[id] = button;
        toolIds_[button] = id;
        const std::wstring caption = Utf8ToWide(button->Caption());
        TBBUTTON item{};
        item.iBitmap = I_IMAGENONE;
        item.idCommand = id;
        // The native state starts from the model's Enabled; later changes arrive through
        // MirrorToolButton.
        item.fsState = button->Enabled() ? TBSTATE_ENABLED : 0;
        item.fsStyle = button->Separator() ? BTNS_SEP : BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
        item.iString = button->Separator() ? 0 : reinterpret_cast<INT_PTR>(caption.c_str());
        SendMessageW(hwnd, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&item));
    }
    // Sizes the bar once, after all buttons are in, so its height fits the text buttons.
    SendMessageW(hwnd, TB_AUTOSIZE, 0, 0);
}

} // namespace km::win32::ui
