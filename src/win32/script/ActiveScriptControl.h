#pragma once
// A script control over one Active Scripting engine, hosted directly: the language by name, the code
// and objects added to it, procedure calls and the last error.
#include <windows.h>

#include <activscp.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ScriptHost.h"
#include "win32/script/KeymeshIntf.h"
#include "win32/script/ScriptWatch.h"

namespace km::win32 {

class ScriptSite;

// An object published to scripts: its IDispatch, referenced while this lives. With a link, it is the
// automation object over Keymesh's script API, and disconnecting clears the link that every such object
// (scripts' and other programs') goes through.
class ComScriptObject : public IScriptObject {
public:
    // Takes over the reference.
    explicit ComScriptObject(IDispatch* object, std::shared_ptr<ApiLink> link = nullptr)
        : object_(object), link_(std::move(link)) {}
    ~ComScriptObject() override {
        Disconnect();
        object_->Release();
    }
    ComScriptObject(const ComScriptObject&) = delete;
    ComScriptObject& operator=(const ComScriptObject&) = delete;
    IDispatch* Object() const { return object_; }
    void Disconnect() override {
        if (link_)
            link_->Api = nullptr;
    }

private:
    IDispatch* object_;
    std::shared_ptr<ApiLink> link_;
};

class ActiveScriptControl : public IScriptControl {
public:
    explicit ActiveScriptControl(ScriptWatch& watch);
    ~ActiveScriptControl() override;
    ActiveScriptControl(const ActiveScriptControl&) = delete;
    ActiveScriptControl& operator=(const ActiveScriptControl&) = delete;

    std::string Language() const override { return language_; }
    void SetLanguage(const std::string& name) override;
    void SetSiteWindow(WindowHandle window) override { window_ = reinterpret_cast<HWND>(window); }
    std::uint32_t Timeout() const override { return timeout_; }
    void SetTimeout(std::uint32_t ms) override { timeout_ = ms; }
    bool AllowUI() const override { return allowUI_; }
    void SetAllowUI(bool allow) override { allowUI_ = allow; }
    void Reset() override;
    void AddObject(const std::string& name, IScriptObject& object, bool addMembers) override;
    void AddCode(const std::string& code) override;
    void Run(const std::string& procedure, const std::vector<TScriptValue>& args) override;
    const TScriptError& Error() const override { return error_; }

    // Called by the site.
    struct Item {
        std::wstring Name;
        IDispatch* Object; // referenced by its ComScriptObject, which the engine's owner keeps alive
        bool AddMembers;
    };
    const std::vector<Item>& Items() const { return items_; }
    HWND DialogWindow() const { return allowUI_ ? window_ : nullptr; }
    bool UIAllowed() const { return allowUI_; }
    void ScriptFailed(IActiveScriptError* error);
    // The script asked for a window or a dialog while the UI is not allowed.
    void WindowRefused() { windowRefused_ = true; }

private:
    void Start();
    void Close();
    // An engine in the middle of a call must not be closed under it.
    void RequireIdle() const;
    // Throws km::Error for a failed call: the script's own error when it reported one.
    [[noreturn]] void Fail(HRESULT hr, EXCEPINFO& info);

    ScriptWatch& watch_;
    std::string language_ = "VBScript";
    CLSID clsid_{};
    HWND window_ = nullptr;
    std::uint32_t timeout_ = 10000;
    bool allowUI_ = false;
    std::vector<Item> items_;
    ScriptSite* site_ = nullptr;
    IActiveScript* script_ = nullptr;
    IActiveScriptParse* parse_ = nullptr;
    TScriptError error_;
    bool reported_ = false;      // the engine reported an error during the current call
    bool compiling_ = false;     // the current call adds code
    bool windowRefused_ = false; // the current call asked for a window that the UI setting refused
    int busy_ = 0;               // calls into the engine under way (a script may let messages run)
};

} // namespace km::win32
