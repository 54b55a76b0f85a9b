#pragma once
// The host side that an Active Scripting engine talks to: published objects by name, errors, the
// parent window of script dialogs and whether scripts may show them.
#include <windows.h>

#include <activscp.h>

namespace km::win32 {

class ActiveScriptControl;

class ScriptSite : public IActiveScriptSite,
                   public IActiveScriptSiteWindow,
                   public IActiveScriptSiteUIControl {
public:
    explicit ScriptSite(ActiveScriptControl& control) : control_(&control) {}
    // The control goes away before the engine lets go of the site.
    void Detach() { control_ = nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override;

    // IActiveScriptSite
    HRESULT STDMETHODCALLTYPE GetLCID(LCID* lcid) override;
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** object,
                                          ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR* version) override;
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* error) override;
    HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }

    // IActiveScriptSiteWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

    // IActiveScriptSiteUIControl
    HRESULT STDMETHODCALLTYPE GetUIBehavior(SCRIPTUICITEM item, SCRIPTUICHANDLING* handling) override;

private:
    virtual ~ScriptSite() = default;
    ActiveScriptControl* control_;
    LONG refs_ = 1;
};

} // namespace km::win32
