/*
 * Implements the host side that an Active Scripting engine calls back. It answers the engine's
 * requests for named objects, a parent window and UI permission from its ActiveScriptControl, and
 * it passes script errors to that control. When control_ is null, item lookups fail and window or
 * UI requests are refused.
 */
#include "win32/script/ScriptSite.h"

#include "win32/script/ActiveScriptControl.h"

namespace km::win32 {

HRESULT ScriptSite::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IActiveScriptSite)
        *out = static_cast<IActiveScriptSite*>(this);
    else if (iid == IID_IActiveScriptSiteWindow)
        *out = static_cast<IActiveScriptSiteWindow*>(this);
    else if (iid == IID_IActiveScriptSiteUIControl)
        *out = static_cast<IActiveScriptSiteUIControl*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG ScriptSite::Release() {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT ScriptSite::GetLCID(LCID* lcid) {
    if (!lcid)
        return E_POINTER;
    *lcid = GetUserDefaultLCID();
    return S_OK;
}

// Names match without regard to case and the first match wins. The object comes with a new
// reference, and its type info comes from the object's own GetTypeInfo. If that fails, the type
// info is left null and the call still returns S_OK.
HRESULT ScriptSite::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** object, ITypeInfo** info) {
    if (object)
        *object = nullptr;
    if (info)
        *info = nullptr;
    if (!control_ || !name)
        return TYPE_E_ELEMENTNOTFOUND;
    for (const auto& item : control_->Items()) {
        if (_wcsicmp(item.Name.c_str(), name) != 0)
            continue;
        if ((mask & SCRIPTINFO_IUNKNOWN) && object) {
            *object = item.Object;
            item.Object->AddRef();
        }
        if ((mask & SCRIPTINFO_ITYPEINFO) && info &&
            FAILED(item.Object->GetTypeInfo(0, LOCALE_USER_DEFAULT, info)))
            *info = nullptr;
        return S_OK;
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT ScriptSite::GetDocVersionString(BSTR* version) {
    if (version)
        *version = nullptr;
    return E_NOTIMPL;
}

HRESULT ScriptSite::OnScriptError(IActiveScriptError* error) {
    if (control_ && error)
        control_->ScriptFailed(error);
    return S_OK;
}

// A null DialogWindow counts as a refusal, which is reported to control_ before E_ACCESSDENIED is
// returned.
HRESULT ScriptSite::GetWindow(HWND* window) {
    if (!window)
        return E_POINTER;
    *window = control_ ? control_->DialogWindow() : nullptr;
    // Without permission scripts get no parent window, so their dialogs fail.
    if (*window)
        return S_OK;
    if (control_)
        control_->WindowRefused();
    return E_ACCESSDENIED;
}

// Every UI item gets the same answer. NOUIERROR makes the engine fail the UI call with an error,
// and the refusal is reported just as it is in GetWindow.
HRESULT ScriptSite::GetUIBehavior(SCRIPTUICITEM, SCRIPTUICHANDLING* handling) {
    if (!handling)
        return E_POINTER;
    *handling = control_ && control_->UIAllowed() ? SCRIPTUICHANDLING_ALLOW : SCRIPTUICHANDLING_NOUIERROR;
    if (*handling != SCRIPTUICHANDLING_ALLOW && control_)
        control_->WindowRefused();
    return S_OK;
}

} // namespace km::win32
