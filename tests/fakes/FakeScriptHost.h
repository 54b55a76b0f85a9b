#pragma once
// A script host without a language engine (it knows VBScript, JScript and PerlScript): it keeps the code it
// is given, fails code that holds the word "SyntaxError" (with the place of that word as the error's line and
// column) and runs procedures that an added text defines, failing those whose text holds "RunError".
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ScriptHost.h"

namespace km::fakes {

class FakeScriptObject : public IScriptObject {
public:
    FakeScriptObject(int& live, std::function<void()> onDisconnect)
        : live_(live), onDisconnect_(std::move(onDisconnect)) {
        ++live_;
    }
    ~FakeScriptObject() override { --live_; }
    void Disconnect() override {
        if (onDisconnect_)
            onDisconnect_();
    }

private:
    int& live_;
    std::function<void()> onDisconnect_;
};

class FakeScriptControl : public IScriptControl {
public:
    std::vector<std::string> Code; // texts added since the last reset, in order
    std::map<std::string, IScriptObject*> Objects;
    std::vector<std::string> Runs; // "Name(arg, arg)"
    int Resets = 0;
    WindowHandle Site = 0;
    // Runs inside Run, after the checks: what the procedure would do.
    std::function<void(const std::string& procedure)> OnRun;

    std::string Language() const override { return language_; }
    void SetLanguage(const std::string& name) override;
    void SetSiteWindow(WindowHandle window) override { Site = window; }
    std::uint32_t Timeout() const override { return timeout_; }
    void SetTimeout(std::uint32_t ms) override { timeout_ = ms; }
    bool AllowUI() const override { return allowUI_; }
    void SetAllowUI(bool allow) override { allowUI_ = allow; }
    void Reset() override;
    void AddObject(const std::string& name, IScriptObject& object, bool addMembers) override;
    void AddCode(const std::string& code) override;
    void Run(const std::string& procedure, const std::vector<TScriptValue>& args) override;
    const TScriptError& Error() const override { return error_; }

private:
    std::string language_ = "VBScript";
    std::uint32_t timeout_ = 0;
    bool allowUI_ = true;
    TScriptError error_;
};

class FakeScriptHost : public IScriptHost {
public:
    std::vector<FakeScriptControl*> Controls; // in creation order; owned by the caller
    int LiveObjects = 0;
    // Runs when the API object is cut off from the API (the services are about to go).
    std::function<void()> OnApiDisconnect;

    std::unique_ptr<IScriptControl> CreateControl() override;
    std::unique_ptr<IScriptObject> CreateApiObject(IKeymeshApi& api) override;
};

class FakeScriptSystem : public IScriptSystem {
public:
    struct MouseCall {
        std::uint32_t Flags;
        std::int32_t X, Y, Data;
        bool operator==(const MouseCall&) const = default;
    };
    std::vector<std::uint32_t> Sleeps;
    int MessagePumps = 0;
    int Width = 1024, Height = 768;
    std::vector<MouseCall> Mouse;

    void Sleep(std::uint32_t ms) override { Sleeps.push_back(ms); }
    void ProcessMessages() override { ++MessagePumps; }
    int ScreenWidth() override { return Width; }
    int ScreenHeight() override { return Height; }
    void MouseEvent(std::uint32_t flags, std::int32_t x, std::int32_t y, std::int32_t data) override {
        Mouse.push_back({flags, x, y, data});
    }
};

} // namespace km::fakes
