// The Active Scripting host with the real VBScript and JScript engines: the automation object reached
// bare and as Keymesh, errors with their place and text, resets, languages and the time limit.
#include <gtest/gtest.h>
#include <windows.h>

#include "base/Errors.h"
#include "win/RecordingApi.h"
#include "win32/script/Win32ScriptHost.h"

namespace km {
namespace {

struct ScriptHost : ::testing::Test {
    ScriptHost() {
        OleInitialize(nullptr);
        object = host.CreateApiObject(api);
        control = host.CreateControl();
        control->SetTimeout(10000);
    }
    ~ScriptHost() override {
        control.reset();
        object.reset();
        OleUninitialize();
    }
    void Prepare(const char* language) {
        control->SetLanguage(language);
        control->Reset();
        control->AddObject("Keymesh", *object, true);
    }
    // The message of the error that `code` raises, empty when there is none.
    std::string Failure(const std::string& code) {
        try {
            control->AddCode(code);
        } catch (const Error& e) {
            return e.what();
        }
        return {};
    }

    test::RecordingApi api;
    win32::Win32ScriptHost host;
    std::unique_ptr<IScriptObject> object;
    std::unique_ptr<IScriptControl> control;
};

TEST_F(ScriptHost, VBScriptReachesTheObjectBareAndByNameAndRunsProcedures) {
    Prepare("VBScript");
    control->AddCode(
        "Sub Macro1\r\n  SendKeys \"a\"\r\n  Keymesh.SendKeys \"b\" & GetFSUIPCInt(0, 8)\r\nEnd Sub\r\n"
        "Sub OnAxis(d, a, v)\r\n  Debug d & a & (v + 1)\r\nEnd Sub");
    control->Run("Macro1", {});
    control->Run("OnAxis", {std::string("Stick"), std::string("X"), std::int32_t{41}});
    EXPECT_EQ(api.Calls,
              (std::vector<std::string>{"SendKeys [a]", "SendKeys [b1099511627783]", "Debug StickX42"}));
}

TEST_F(ScriptHost, JScriptReachesTheObjectToo) {
    Prepare("jscript");
    control->AddCode("function Macro2() { SendKeys(\"j\" + Axis2Int(1, 2, 3)); Keymesh.Debug(StrRPad(\"x\", "
                     "\"y\", 3)); }");
    control->Run("Macro2", {});
    EXPECT_EQ(api.Calls, (std::vector<std::string>{"SendKeys [j50]", "Debug x|y|3"}));
}

TEST_F(ScriptHost, ErrorsCarryTheirPlaceAndAText) {
    Prepare("VBScript");
    EXPECT_EQ(Failure("Sub A\r\nx = 1\r\n  If Then\r\nEnd Sub"), control->Error().Description);
    EXPECT_EQ(control->Error().Line, 3);
    EXPECT_FALSE(control->Error().Description.empty());
    // Wine's VBScript reports run-time errors without text: the number names it.
    EXPECT_EQ(Failure("x = 1 / 0"), "Division by zero");
    EXPECT_EQ(control->Error().Line, 1);
    // A method's own error reaches the script with its message.
    EXPECT_EQ(Failure("SendKeys \"bad\""), "Repeat count is not a number.");
    Prepare("JScript");
    EXPECT_NE(Failure("var a = ;"), "");
    EXPECT_EQ(control->Error().Line, 1);
    EXPECT_EQ(control->Error().Column, 8);
}

TEST_F(ScriptHost, AMessageBoxWithoutPermissionNamesTheSettingThatAllowsIt) {
    Prepare("VBScript");
    control->SetAllowUI(false);
    const std::string message = Failure("MsgBox \"Hello\"");
    EXPECT_NE(message.find("tried to show a window"), std::string::npos) << message;
    EXPECT_NE(message.find("\"Allow script GUI\""), std::string::npos) << message;
    // Another failure after it keeps its own text.
    EXPECT_EQ(Failure("x = 1 / 0"), "Division by zero");
}

TEST_F(ScriptHost, RunOfAnUnknownProcedureFails) {
    Prepare("VBScript");
    EXPECT_THROW(control->Run("Nothing", {}), Error);
}

TEST_F(ScriptHost, LanguagesResetsAndObjects) {
    EXPECT_THROW(control->SetLanguage("NoSuchScript"), Error);
    Prepare("VBScript");
    control->AddCode("Sub Kept\r\nDebug \"kept\"\r\nEnd Sub");
    control->SetLanguage("vbscript"); // the language in force: the code stays
    control->Run("Kept", {});
    EXPECT_THROW(control->AddObject("keymesh", *object, true), Error);
    control->Reset();
    EXPECT_THROW(control->Run("Kept", {}), Error);
    for (int i = 0; i < 3; ++i)
        Prepare("VBScript");
    control->AddCode("Debug \"again\"");
    EXPECT_EQ(api.Calls.back(), "Debug again");
}

TEST_F(ScriptHost, AScriptThatCallsKeymeshStopsAtItsTimeout) {
    Prepare("VBScript");
    control->SetTimeout(300);
    const DWORD start = GetTickCount();
    const std::string failure = Failure("Do\r\n  Sleep 10\r\nLoop");
    const DWORD took = GetTickCount() - start;
    EXPECT_NE(failure.find("time-out"), std::string::npos) << failure;
    EXPECT_LT(took, 3000u);
    EXPECT_GE(took, 290u);
    // The next run has its own time again.
    control->AddCode("Debug \"after\"");
    EXPECT_EQ(api.Calls.back(), "Debug after");
}

} // namespace
} // namespace km
