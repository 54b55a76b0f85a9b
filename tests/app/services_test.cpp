#include <gtest/gtest.h>

#include "actions/KeystrokeBuffer.h"
#include "app/Services.h"
#include "fakes/FakePlatform.h"
#include "scripting/KeymeshApi.h"
#include "scripting/ScriptEngine.h"
#include "sim/XPlaneLink.h"

namespace km {
namespace {

// The services object is the log's owner: its end writes "debug.log", and the lines that services
// write while they are freed after that are not in it.
TEST(Services, DestructionWritesTheLogBeforeTheServicesGo) {
    fakes::FakePlatform p;
    {
        TKyxGlobals g(p.Ports, nullptr);
        EXPECT_EQ(Globals, &g);
        g.StartDebug("GEN:BUF");
        g.DebugLog("one", "GEN");
        g.Buffer->Append("x");
    }
    EXPECT_EQ(Globals, nullptr);
    EXPECT_EQ(p.Files.Files.at("debug.log"),
              std::string(TDebugLog::PrivacyWarning) +
                  "\r\n12:34:56.789 (100000): one\r\n12:34:56.789 (100000): Buffer: x\r\n");
}

// The script API is handed every link, and the X-Plane link sees the engine's compiling flag.
TEST(Services, TheScriptApiReachesTheLinks) {
    fakes::FakePlatform p;
    TKyxGlobals g(p.Ports, nullptr);
    const TScriptServices& s = g.Api->Services;
    EXPECT_TRUE(s.FSX && s.FSUIPC && s.XPL && s.GameControl);
    ASSERT_TRUE(g.XPL->IsCompiling);
    EXPECT_FALSE(g.XPL->IsCompiling());
    g.ScriptEngine->IsCompiling = true;
    EXPECT_TRUE(g.XPL->IsCompiling());
}

} // namespace
} // namespace km
