/*
 * Checks ParseCommandLine against a table of parameter lists: which parameters switch debugging
 * on, which debug categories they give in upper case, and which become the base name, plus the
 * 200-character cut of the categories.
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
    // As the table shows, a DEBUG after 'cockpit' leaves debugging off, a blank or slash parameter
    // gives no base name, and 'DEBU' falls short of the word and becomes the base name.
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

TEST(CommandLine, CategoriesAreCutAt200Characters) {
    TCommandLine r = ParseCommandLine({"DEBUG:" + std::string(300, 'g')});
    EXPECT_EQ(r.DebugCategories, std::string(200, 'G'));
}

} // namespace
} // namespace km
