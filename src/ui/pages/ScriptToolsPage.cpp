/*
 * Drives the Script tools page from the Timer2 timer, which is started when the page shows. On
 * each tick the timer stops itself once another page of PageControl1 is active. Otherwise it
 * refreshes the cursor position or calls OnGameAxisTick, depending on which tool tab of
 * PageControl3 is active. The window title list and the error log are filled on demand.
 */
#include "ui/pages/ScriptToolsPage.h"

#include "platform/Platform.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

TScriptToolsPage::TScriptToolsPage(ui::TForm& view, Platform& ports) : view_(view), ports_(ports) {}

void TScriptToolsPage::Bind() {
    view_.Get<ui::TTimer>("Timer2").OnTimer = [this] { Timer2Timer(); };
    // The Help page's show starts the timer too; its next tick stops it again, as this page is not
    // the active one.
    view_.Get<ui::TTabSheet>("TabSheet5").OnShow = [this] {
        view_.Get<ui::TTimer>("Timer2").SetEnabled(true);
        ListWindowTitles();
    };
}

bool TScriptToolsPage::Active() const {
    auto* page = view_.Get<ui::TPageControl>("PageControl1").ActivePage();
    return page && page->Name() == PageName;
}

void TScriptToolsPage::PageShown() {
    if (!Active())
        return;
    view_.Get<ui::TTimer>("Timer2").SetEnabled(true);
    ListWindowTitles();
}

void TScriptToolsPage::Timer2Timer() {
    auto& x = view_.Get<ui::TEdit>("EditX");
    auto& y = view_.Get<ui::TEdit>("EditY");
    // Dashes mark the coordinates as no longer followed once the timer stops.
    if (!Active()) {
        view_.Get<ui::TTimer>("Timer2").SetEnabled(false);
        x.SetText("-");
        y.SetText("-");
        return;
    }
    auto* tools = view_.Get<ui::TPageControl>("PageControl3").ActivePage();
    // Reading the cursor only on its own tab keeps the other tabs from polling the desktop on
    // every tick.
    if (tools && tools->Name() == "TSMouseCoordinates") {
        ScreenPoint pos = ports_.Desktop.CursorPosition();
        x.SetText(std::to_string(pos.X));
        y.SetText(std::to_string(pos.Y));
    }
    if (tools && tools->Name() == "TSGameAxis" && OnGameAxisTick)
        OnGameAxisTick();
}

void TScriptToolsPage::ListWindowTitles() {
    auto& lines = view_.Get<ui::TMemo>("WindowTitlesMemo").Lines();
    lines.Clear();
    for (const auto& title : ports_.Desktop.VisibleWindowTitles())
        lines.Add(title);
}

void TScriptToolsPage::AddToErrorLog(const std::string& line) {
    auto& lines = view_.Get<ui::TMemo>("ErrorLogMemo").Lines();
    lines.Insert(0, line);
    // New lines go in at index 0, so trimming from the bottom drops the oldest lines first.
    while (lines.Count() > MaxErrorLogLines)
        lines.Delete(lines.Count() - 1);
}

} // namespace km
