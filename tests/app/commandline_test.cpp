/*
 * Tests of ParseCommandLine, which turns the program's parameters into a debug flag, debug
 * categories, an optional base name and a COM server switch. The cases show that only the first
 * ordinary parameter counts. "DEBUG" is matched without regard to case and as a prefix. The
 * categories after it are upper-cased.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace km {
namespace {

TEST(CommandLine, Cases) {
    struct Case {
        std::vector<std::string> Params;
        bool Debug;
        std::string Categories;
        std::optional<std::string> Base;
    };
    // "debugx" still turns debug on, while "DEBU" becomes a base name. Surrounding spaces are
    // trimmed, and a blank parameter gives no base name. A "DEBUG" after a base name is ignored.
    const Case cases[] = {
        {{}, false, "", std::nullopt},
        {{"DEBUG"}, true, "", std::nullopt},
        {{"debug:gen:fsx"}, true, "GEN:FSX", std::nullopt},
        {{"Debug game"}, true, "GAME", std::nullopt},
        {{"DEBUG:"}, true, "", std::nullopt},
        {{"debugx"}, true, "", std::nullopt},
        {{"  cockpit  "}, false, "", "cockpit"},
        {{"cockpit", "DEBUG"}, false, "", "cockpit"},
        {{"   "}, false, "", std::nullopt},
        {{"/regserver"}, false, "", std::nullopt},
        {{"DEBU"}, false, "", "DEBU"},
    };
    for (const auto& c : cases) {
        const std::string label = c.Params.empty() ? "<none>" : c.Params[0];
        TCommandLine r = ParseCommandLine(c.Params);
        EXPECT_EQ(r.Debug, c.Debug) << label;
        EXPECT_EQ(r.DebugCategories, c.Categories) << label;
        EXPECT_EQ(r.BaseName, c.Base) << label;
    }
}

TEST(CommandLine, ServerSwitchesComeFirstAndAreNoBaseName) {
    struct Case {
        std::vector<std::string> Params;
        TServerSwitch Server;
        std::optional<std::string> Base;
        bool Debug = false;
    };
    // A switch is recognised only with a leading "/" or "-". Its letters are matched without
    // regard to case, so "regserver" alone is a base name. When both switches appear, RegServer
    // wins over StartedByCom.
    const Case cases[] = {
        {{"-Embedding"}, TServerSwitch::StartedByCom, std::nullopt},
        {{"/AUTOMATION"}, TServerSwitch::StartedByCom, std::nullopt},
        {{"/RegServer"}, TServerSwitch::RegServer, std::nullopt},
        {{"-unregserver"}, TServerSwitch::UnregServer, std::nullopt},
        {{"-Embedding", "cockpit"}, TServerSwitch::StartedByCom, "cockpit"},
        {{"cockpit", "/regserver"}, TServerSwitch::RegServer, "cockpit"},
        {{"/embedding", "/regserver"}, TServerSwitch::RegServer, std::nullopt},
        {{"/automation", "debug"}, TServerSwitch::StartedByCom, std::nullopt, true},
        {{"/other"}, TServerSwitch::None, "/other"},
        {{"regserver"}, TServerSwitch::None, "regserver"},
    };
    for (const auto& c : cases) {
        TCommandLine r = ParseCommandLine(c.Params);
        EXPECT_EQ(r.Server, c.Server) << c.Params[0];
        EXPECT_EQ(r.BaseName, c.Base) << c.Params[0];
        EXPECT_EQ(r.Debug, c.Debug) << c.Params[0];
    }
}

// 300 lower-case letters come back upper-cased and cut to their first 200.
TEST(CommandLine, CategoriesAreCutAt200Characters) {
    TCommandLine r = ParseCommandLine({"DEBUG:" + std::string(300, 'g')});
    EXPECT_EQ(r.DebugCategories, std::string(200, 'G'));
}

} // namespace
} // namespace km
