#pragma once
// The script host: Active Scripting engines behind an interface shaped like the script control that
// the script engine drives (language, time-out, permission for user interface, published objects,
// code, procedure calls and the last error), and the system calls the automation object makes itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ScriptValue.h"
#include "platform/Types.h"

namespace km {

class IKeymeshApi;

// Where and why the last script call failed. Line counts from 1 in the text added last; Column is the
// character offset from the start of that line (0 for the first character).
struct TScriptError {
    int Line = 0;
    int Column = 0;
    std::string Description;
};

// An object published to scripts; the host keeps it alive while a control holds it.
class IScriptObject {
public:
    virtual ~IScriptObject() = default;
    // Cuts the object off from what it was made over: every call through it, by a script or by
    // another program holding it, fails from now on. Called before that is freed; destruction does it too.
    virtual void Disconnect() = 0;
};

// One script control: one language engine with the code and objects added to it.
// Every failing call throws km::Error carrying the description; AddCode and Run also fill Error().
class IScriptControl {
public:
    virtual ~IScriptControl() = default;
    virtual std::string Language() const = 0;
    // Refuses a name that is no installed scripting language. Writing the language in force again
    // keeps the code already added; another language starts empty.
    virtual void SetLanguage(const std::string& name) = 0;
    // The parent of the dialogs that scripts show.
    virtual void SetSiteWindow(WindowHandle window) = 0;
    // Milliseconds; 0 means no limit.
    virtual std::uint32_t Timeout() const = 0;
    virtual void SetTimeout(std::uint32_t ms) = 0;
    virtual bool AllowUI() const = 0;
    virtual void SetAllowUI(bool allow) = 0;
    // Drops every procedure and published object.
    virtual void Reset() = 0;
    // With addMembers the object's methods are also reached without the object's name.
    virtual void AddObject(const std::string& name, IScriptObject& object, bool addMembers) = 0;
    // Top-level statements run now.
    virtual void AddCode(const std::string& code) = 0;
    virtual void Run(const std::string& procedure, const std::vector<TScriptValue>& args) = 0;
    virtual const TScriptError& Error() const = 0;
};

class IScriptHost {
public:
    virtual ~IScriptHost() = default;
    virtual std::unique_ptr<IScriptControl> CreateControl() = 0;
    // The automation object over Keymesh's script API; `api` outlives it.
    virtual std::unique_ptr<IScriptObject> CreateApiObject(IKeymeshApi& api) = 0;
};

// The system calls that the automation object makes directly.
class IScriptSystem {
public:
    virtual ~IScriptSystem() = default;
    virtual void Sleep(std::uint32_t ms) = 0;
    // Lets the application handle its waiting window messages once.
    virtual void ProcessMessages() = 0;
    // The primary screen in pixels.
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
    // mouse_event with these flags, coordinates and data.
    virtual void MouseEvent(std::uint32_t flags, std::int32_t x, std::int32_t y, std::int32_t data) = 0;
};

} // namespace km
