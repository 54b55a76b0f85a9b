/*
 * Implements the fake script control and host. SetLanguage accepts three language names and resets
 * the control only when the name changes. AddCode keeps each text unless it holds the syntax-error
 * marker. Run records a call line, finds a stored text that defines the procedure, and fails with
 * a recorded error when there is none or when that text holds the run-error marker. The host hands
 * each control to the caller but keeps a raw pointer to it, and each API object it creates counts
 * itself in LiveObjects.
 */
#include "fakes/FakeScriptHost.h"

#include "base/Errors.h"
#include "base/StringUtils.h"

namespace km::fakes {

void FakeScriptControl::SetLanguage(const std::string& name) {
    if (!SameText(name, "VBScript") && !SameText(name, "JScript") && !SameText(name, "PerlScript"))
        throw km::Error("Unknown script language " + name + ".");
    // Setting the current language again keeps Code, Objects and the error; only a different name
    // clears them.
    if (!SameText(name, language_))
        Reset();
    language_ = name;
}

void FakeScriptControl::Reset() {
    ++Resets;
    Code.clear();
    Objects.clear();
    error_ = {};
}

// A name stays taken until Reset clears Objects; the third argument is ignored.
void FakeScriptControl::AddObject(const std::string& name, IScriptObject& object, bool) {
    if (Objects.count(name))
        throw km::Error("An object named " + name + " exists already.");
    Objects[name] = &object;
}

void FakeScriptControl::AddCode(const std::string& code) {
    const std::size_t at = code.find("SyntaxError");
    if (at != std::string::npos) {
        const std::size_t lineStart = code.rfind('\n', at);
        const std::size_t column = lineStart == std::string::npos ? at : at - lineStart - 1;
        int line = 1;
        for (std::size_t i = 0; i < at; ++i)
            line += code[i] == '\n';
        // The error is stored before the throw so the caller can read Error() after catching.
        error_ = {line, static_cast<int>(column), "Syntax error"};
        throw km::Error("Syntax error");
    }
    Code.push_back(code);
}

void FakeScriptControl::Run(const std::string& procedure, const std::vector<TScriptValue>& args) {
    std::string call = procedure + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i)
            call += ", ";
        if (auto* text = std::get_if<std::string>(&args[i]))
            call += *text;
        else if (auto* number = std::get_if<std::int32_t>(&args[i]))
            call += std::to_string(*number);
    }
    // The call is logged before any check, so failing runs appear in Runs too; an argument that is
    // neither a string nor an int32 adds nothing between its commas.
    Runs.push_back(call + ")");
    const std::string* body = nullptr;
    // A text defines the procedure when the name follows a space and is followed by CRLF or "()",
    // as in "Sub Start\r\n"; when several texts match, the last one wins.
    for (const auto& text : Code)
        if (text.find(" " + procedure + "\r\n") != std::string::npos ||
            text.find(" " + procedure + "()") != std::string::npos)
            body = &text;
    if (!body) {
        error_ = {0, 0, "Procedure not defined"};
        throw km::Error("Procedure not defined");
    }
    if (body->find("RunError") != std::string::npos) {
        error_ = {2, 0, "Run error"};
        throw km::Error("Run error");
    }
    if (OnRun)
        OnRun(procedure);
}

// The caller owns the control, so a test can read it through Controls only while the caller keeps
// it alive.
std::unique_ptr<IScriptControl> FakeScriptHost::CreateControl() {
    auto control = std::make_unique<FakeScriptControl>();
    Controls.push_back(control.get());
    return control;
}

// The lambda captures this, so a later Disconnect reaches OnApiDisconnect only while the host is
// alive.
std::unique_ptr<IScriptObject> FakeScriptHost::CreateApiObject(IKeymeshApi&) {
    return std::make_unique<FakeScriptObject>(LiveObjects, [this] {
        if (OnApiDisconnect)
            OnApiDisconnect();
    });
}

} // namespace km::fakes
