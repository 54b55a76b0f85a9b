#pragma once
// The Script tools page: live mouse coordinates, the visible window titles, the game axes and the
// Error log. Its timer (Timer2) runs only while the page shows.
#include <functional>
#include <string>

#include "ui/toolkit/Form.h"

namespace km {

struct Platform;

class TScriptToolsPage {
public:
    static constexpr const char* PageName = "ScriptToolsTabSheet";
    static constexpr int MaxErrorLogLines = 100;

    TScriptToolsPage(ui::TForm& view, Platform& ports);

    // Each tick while the game axes show.
    std::function<void()> OnGameAxisTick;

    void Bind();
    // PageControl1 changed page: opening this page starts the refresh and lists the window titles.
    void PageShown();
    void Timer2Timer();
    // Refills the "Window titles" list: a snapshot taken when the page is opened.
    void ListWindowTitles();
    // The newest line first (stamped by the caller), at most MaxErrorLogLines.
    void AddToErrorLog(const std::string& line);

private:
    bool Active() const;

    ui::TForm& view_;
    Platform& ports_;
};

} // namespace km
