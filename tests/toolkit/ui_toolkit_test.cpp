// The component model driven headlessly: look-up, handlers, peer notifications, layout, timers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Errors.h"
#include "fakes/FakePlatform.h"
#include "ui/toolkit/Toolkit.h"

using namespace km::ui;

namespace {

// Records what the model tells its peer, as "Name:Prop:Index".
class RecordingPeer : public IFormPeer {
public:
    std::vector<std::string> Log;
    void Changed(TComponent& component, const Change& change) override {
        Log.push_back(component.Name() + ":" + std::to_string(static_cast<int>(change.What)) + ":" +
                      std::to_string(change.Index));
    }
    // Builds an expected entry in the same format; the index defaults to -1, the index carried by
    // notifications that concern no item.
    static std::string Entry(const std::string& name, Prop what, int index = -1) {
        return name + ":" + std::to_string(static_cast<int>(what)) + ":" + std::to_string(index);
    }
};

// Members initialize in declaration order, so panel exists before the controls added to it; each
// reference is the component Add returned.
struct SmallForm : ::testing::Test {
    TForm form{"TestForm"};
    TPanel& panel = form.Add<TPanel>("Panel");
    TEdit& edit = panel.Add<TEdit>("Edit");
    TCheckBox& check = panel.Add<TCheckBox>("Check");
    TRadioButton& radioA = panel.Add<TRadioButton>("RadioA");
    TRadioButton& radioB = panel.Add<TRadioButton>("RadioB");
    TListBox& list = form.Add<TListBox>("List");
    TListView& view = form.Add<TListView>("View");
    RecordingPeer peer;
    std::vector<std::string> events;

    void SetUp() override { form.AttachPeer(&peer); }
    // Returns a handler that appends the given label to events, so tests can check which handlers
    // ran and in what order.
    TNotifyEvent Record(const std::string& what) {
        return [this, what] { events.push_back(what); };
    }
};

// Get finds a component by name anywhere under the form, including inside panel, and accepts a
// base kind such as TControl. Find gives nullptr where Get would throw.
TEST_F(SmallForm, LooksUpComponentsByNameAndKind) {
    EXPECT_EQ(&form.Get<TEdit>("Edit"), &edit);
    EXPECT_EQ(&form.Get<TControl>("Check"), &check);
    EXPECT_EQ(&form.Get<TForm>("TestForm"), &form);
    EXPECT_EQ(form.Find<TEdit>("Nothing"), nullptr);
    EXPECT_EQ(form.Find<TEdit>("Check"), nullptr);
    // ClassName is the form's name with a T prefix.
    EXPECT_EQ(form.ClassName(), "TTestForm");

    try {
        form.Get<TEdit>("Nothing");
        FAIL() << "no error for a missing component";
    } catch (const km::Error& e) {
        EXPECT_STREQ(e.what(), "Component Nothing not found");
    }
    try {
        form.Get<TEdit>("Check");
        FAIL() << "no error for a component of another kind";
    } catch (const km::Error& e) {
        EXPECT_STREQ(e.what(), "Component Check is a TCheckBox, not a TEdit");
    }
    // Edit already exists, so another component under that name throws, while any number of
    // unnamed ones may be added.
    EXPECT_THROW(panel.Add<TLabel>("Edit"), km::Error);
    panel.Add<TLabel>("");
    panel.Add<TLabel>(""); // unnamed components do not clash
}

// Setting a value equal to the current one runs no handler, and selecting a list item from code
// runs none either.
TEST_F(SmallForm, ChangesFromCodeRunHandlersOnlyWhenTheValueChanges) {
    edit.OnChange = Record("edit");
    check.OnClick = Record("check");
    radioA.OnClick = Record("radioA");
    radioB.OnClick = Record("radioB");
    list.OnClick = Record("list");

    edit.SetText("abc");
    edit.SetText("abc");
    check.SetChecked(true);
    check.SetChecked(true);
    radioA.SetChecked(true);
    radioB.SetChecked(true); // unchecks A without running A's handler
    // Unchecking B from code runs nothing and leaves both radios unchecked.
    radioB.SetChecked(false);
    list.Items().Add("one");
    list.SetItemIndex(0); // selecting from code runs nothing

    EXPECT_EQ(events, (std::vector<std::string>{"edit", "check", "radioA", "radioB"}));
    EXPECT_FALSE(radioA.Checked());
    EXPECT_FALSE(radioB.Checked());
    EXPECT_EQ(list.ItemIndex(), 0);
}

// User actions run handlers as code changes do, but the peer hears only the check states, not the
// typed text or the list selection.
TEST_F(SmallForm, UserActionsRunHandlersWithoutEchoingTextBackToThePeer) {
    edit.OnChange = Record("edit");
    check.OnClick = Record("check");
    radioA.OnClick = Record("radioA");
    list.Items().Add("one");
    list.Items().Add("two");
    list.OnClick = Record("list");
    peer.Log.clear();

    edit.UserSetText("typed");
    check.UserClick();
    check.UserClick();
    radioA.SetChecked(true);
    radioA.UserClick(); // already checked: nothing
    list.UserSelect(1);

    EXPECT_EQ(events, (std::vector<std::string>{"edit", "check", "check", "radioA", "list"}));
    EXPECT_EQ(edit.Text(), "typed");
    EXPECT_FALSE(check.Checked());
    EXPECT_EQ(list.ItemIndex(), 1);
    // The native edit already shows what was typed; check states are set by the model.
    EXPECT_EQ(peer.Log, (std::vector<std::string>{RecordingPeer::Entry("Check", Prop::Checked),
                                                  RecordingPeer::Entry("Check", Prop::Checked),
                                                  RecordingPeer::Entry("RadioA", Prop::Checked)}));
}

// Repeated equal values notify once. Item operations carry the affected index, while Clear reports
// the whole Items list with index -1.
TEST_F(SmallForm, PeerHearsEachModelChangeOnce) {
    edit.SetText("x");
    edit.SetText("x");
    edit.SetEnabled(false);
    edit.SetEnabled(false);
    // Hiding the panel leaves edit's own Visible true but makes it not Showing.
    panel.SetVisible(false);
    list.Items().Add("a");
    // Inserting at 0 reports index 0; Set(1) then changes the item that was first.
    list.Items().Insert(0, "b");
    list.Items().Set(1, "c");
    list.Items().Delete(0);
    list.Items().Clear();
    form.SetCaption("Title");

    EXPECT_EQ(peer.Log, (std::vector<std::string>{
                            RecordingPeer::Entry("Edit", Prop::Text),
                            RecordingPeer::Entry("Edit", Prop::Enabled),
                            RecordingPeer::Entry("Panel", Prop::Visible),
                            RecordingPeer::Entry("List", Prop::ItemInserted, 0),
                            RecordingPeer::Entry("List", Prop::ItemInserted, 0),
                            RecordingPeer::Entry("List", Prop::ItemChanged, 1),
                            RecordingPeer::Entry("List", Prop::ItemDeleted, 0),
                            RecordingPeer::Entry("List", Prop::Items),
                            RecordingPeer::Entry("TestForm", Prop::Caption),
                        }));
    EXPECT_TRUE(edit.Visible());
    EXPECT_FALSE(edit.Showing());
}

// OnEdited receives the new caption by reference and may rewrite it; UserEditedCaption stores and
// returns whatever the handler left.
TEST_F(SmallForm, ListViewEditHandlerCanRefuseTheNewCaption) {
    int device = 7;
    view.AddColumn("Name", 100);
    // The third argument attaches a data pointer that ItemData and IndexOfData later return and
    // find.
    view.AddItem("Keyboard", {"Keyboard", "\\\\?\\HID#1"}, &device);
    view.AddItem("Pad", {"Keyboard"});
    view.OnEdited = [&](int index, std::string& caption) {
        if (caption == "Pad") // already taken: keep the old name
            caption = view.Item(index).Caption;
    };
    peer.Log.clear();

    EXPECT_EQ(view.UserEditedCaption(0, "Pad"), "Keyboard");
    EXPECT_EQ(view.Item(0).Caption, "Keyboard");
    EXPECT_EQ(view.UserEditedCaption(0, "Left hand"), "Left hand");
    EXPECT_EQ(view.Item(0).Caption, "Left hand");
    EXPECT_EQ(view.ItemData<int>(0), &device);
    EXPECT_EQ(view.IndexOfData(&device), 0);
    // The native control is told the caption the handler left, also when it refused the edit.
    EXPECT_EQ(peer.Log, (std::vector<std::string>{RecordingPeer::Entry("View", Prop::ItemChanged, 0),
                                                  RecordingPeer::Entry("View", Prop::ItemChanged, 0)}));
    // Index 5 is past the two items, so the edit throws.
    EXPECT_THROW(view.UserEditedCaption(5, "x"), km::Error);
}

// The selection at 1 ("b") moves to 2 when an item is inserted before it. It stays at 2 when the
// later item 3 is deleted, and becomes -1 when the selected item itself goes. An out-of-range
// index selects nothing, and bad indexes throw.
TEST_F(SmallForm, SelectionFollowsInsertsAndDeletes) {
    for (const char* text : {"a", "b", "c"})
        list.Items().Add(text);
    list.SetItemIndex(1);
    list.Items().Insert(0, "z");
    EXPECT_EQ(list.ItemIndex(), 2);
    list.Items().Delete(3);
    EXPECT_EQ(list.ItemIndex(), 2);
    list.Items().Delete(2);
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(9);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_THROW(list.Items().Delete(9), km::Error);
    EXPECT_THROW(list.Items()[-1], km::Error);
}

// A sorted list orders items without regard to case, with the empty string first, and Text joins
// them with CRLF.
TEST(ComboBox, DropDownListTextFollowsTheSelectionAndSortedItemsStaySorted) {
    TForm form("F");
    auto& combo = form.Add<TComboBox>("Combo");
    combo.SetStyle(TComboStyle::DropDownList);
    combo.SetSorted(true);
    int changes = 0;
    combo.OnChange = [&] { ++changes; };
    for (const char* name : {"", "PAUSE_TOGGLE", "AP_MASTER", "flaps_up"})
        combo.Items().Add(name);
    EXPECT_EQ(combo.Items().Text(), "\r\nAP_MASTER\r\nflaps_up\r\nPAUSE_TOGGLE");

    // In the drop-down-list style, setting text selects the matching item; text matching none
    // clears both the selection and the text.
    combo.SetText("PAUSE_TOGGLE");
    EXPECT_EQ(combo.ItemIndex(), 3);
    combo.SetText("NOT_AN_ITEM");
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), "");
    combo.UserSelect(1);
    EXPECT_EQ(combo.Text(), "AP_MASTER");
    // Only UserSelect ran OnChange; the two SetText calls from code did not.
    EXPECT_EQ(changes, 1);
    // Inserting at a chosen position into a sorted list throws.
    EXPECT_THROW(combo.Items().Insert(0, "X"), km::Error);

    // The default style keeps any text, and typing text equal to an item selects that item.
    auto& free = form.Add<TComboBox>("Free");
    free.Items().Add("VBScript");
    free.SetText("PerlScript");
    EXPECT_EQ(free.Text(), "PerlScript");
    EXPECT_EQ(free.ItemIndex(), -1);
    free.UserSetText("VBScript");
    EXPECT_EQ(free.ItemIndex(), 0);
}

// Each Insert at 0 puts its line first, and Text joins lines with CRLF. User text is split at
// CRLF, LF or CR, and the trailing break adds no empty line, giving four lines.
TEST(Memo, LinesAndText) {
    TForm form("F");
    auto& memo = form.Add<TMemo>("Log");
    int changes = 0;
    memo.OnChange = [&] { ++changes; };
    memo.Lines().Insert(0, "older");
    memo.Lines().Insert(0, "newer");
    EXPECT_EQ(memo.Text(), "newer\r\nolder");
    memo.Lines().Delete(memo.Lines().Count() - 1);
    EXPECT_EQ(memo.Text(), "newer");
    memo.UserSetText("a\r\nb\nc\rd\r\n");
    EXPECT_EQ(memo.Lines().Count(), 4);
    EXPECT_EQ(memo.Lines()[3], "d");
    // Counted across the two inserts, the delete and the user edit.
    EXPECT_EQ(changes, 4);
}

// Controls linked to an action take its caption and enabled state as they change, and a click runs
// OnExecute only while the action is enabled.
TEST(Actions, LinkedToolButtonsFollowTheActionAndExecuteIt) {
    TForm form("F");
    auto& action = form.Add<TAction>("Go");
    action.SetCaption("&Go");
    auto& bar = form.Add<TToolBar>("Bar");
    auto& button = bar.AddButton(action);
    bar.AddSeparator();
    auto& plain = form.Add<TButton>("Plain");
    plain.SetAction(&action);
    int runs = 0;
    action.OnExecute = [&] { ++runs; };

    EXPECT_EQ(button.Caption(), "&Go");
    action.SetEnabled(false);
    action.SetCaption("Stop");
    EXPECT_FALSE(button.Enabled());
    EXPECT_FALSE(plain.Enabled());
    EXPECT_EQ(plain.Caption(), "Stop");
    button.UserClick();
    EXPECT_EQ(runs, 0);
    action.SetEnabled(true);
    button.UserClick();
    plain.UserClick();
    EXPECT_EQ(runs, 2);
    // AddSeparator appended the second toolbar entry.
    EXPECT_TRUE(bar.Buttons()[1]->Separator());
}

// Timers tick only once a timer port is attached, so the first 500 ms pass with no ticks.
TEST(Timers, RunOnTheAttachedPortWhileEnabled) {
    km::fakes::FakeClock clock;
    km::fakes::FakeTimers timers(clock);
    std::vector<std::string> ticks;
    {
        TForm form("F");
        auto& fast = form.Add<TTimer>("Fast");
        fast.SetInterval(50);
        fast.OnTimer = [&] { ticks.push_back("fast"); };
        auto& once = form.Add<TTimer>("Once");
        once.SetInterval(120);
        once.OnTimer = [&] {
            ticks.push_back("once");
            once.SetEnabled(false); // stopping itself inside its own tick
        };
        timers.Advance(500);
        EXPECT_TRUE(ticks.empty()); // no port yet

        form.AttachTimers(&timers);
        // In 130 ms the 50 ms timer fires at 50 and 100 and the 120 ms timer fires at 120, which
        // then disables itself from within its handler.
        timers.Advance(130);
        EXPECT_EQ(ticks, (std::vector<std::string>{"fast", "fast", "once"}));
        // Changing the interval restarts the count, so the next tick comes 100 ms later instead of
        // 20 ms later at 150.
        fast.SetInterval(100); // restarts from now
        timers.Advance(99);
        EXPECT_EQ(ticks.size(), 3u);
        timers.Advance(1);
        EXPECT_EQ(ticks.size(), 4u);
        // Only Fast still runs; Once stopped itself.
        EXPECT_EQ(timers.RunningCount(), 1u);
    }
    EXPECT_EQ(timers.RunningCount(), 0u); // the form stopped its timers when it went
}

// Activating a page from code or by the user runs that page's OnShow. OnChange runs only for a
// user choice that changes the page, and an index past the pages is ignored.
TEST(Pages, ShowAndChangeEvents) {
    TForm form("F");
    auto& pages = form.Add<TPageControl>("Pages");
    auto& first = pages.Add<TTabSheet>("First");
    auto& second = pages.Add<TTabSheet>("Second");
    auto& edit = second.Add<TEdit>("OnSecond");
    std::vector<std::string> events;
    second.OnShow = [&] { events.push_back("show"); };
    pages.OnChange = [&] { events.push_back("change"); };
    form.Show();

    EXPECT_EQ(pages.ActivePage(), &first);
    // The first page is active after Show, so a control on the second page is not showing.
    EXPECT_FALSE(edit.Showing());
    pages.SetActivePage(&second);
    EXPECT_TRUE(edit.Showing());
    pages.SetActivePageIndex(0);
    pages.UserSelectPage(1);
    pages.UserSelectPage(1);
    pages.UserSelectPage(7);
    EXPECT_EQ(events, (std::vector<std::string>{"show", "show", "change"}));
    EXPECT_EQ(second.PageIndex(), 1);
}

// OnCloseQuery decides whether a close goes through, and a second minimize notice runs no handler.
TEST(Form, CloseMinimizeAndRestore) {
    TForm form("F");
    RecordingPeer peer;
    form.AttachPeer(&peer);
    bool allow = false;
    int minimized = 0;
    form.OnCloseQuery = [&] { return allow; };
    form.OnMinimize = [&] { ++minimized; };

    EXPECT_FALSE(form.Visible());
    // The query returns false, so the user's close is refused and the form stays open.
    EXPECT_FALSE(form.UserClose());
    EXPECT_FALSE(form.Closed());
    form.UserMinimized();
    form.UserMinimized();
    EXPECT_EQ(minimized, 1);
    // Hiding a form that is already hidden adds no entry; BringToFront then leaves it visible and
    // in Normal state.
    form.Hide();
    form.BringToFront();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.WindowState(), TWindowState::Normal);
    allow = true;
    EXPECT_TRUE(form.Close());
    EXPECT_TRUE(form.Closed());
    EXPECT_EQ(peer.Log, (std::vector<std::string>{RecordingPeer::Entry("F", Prop::WindowState),
                                                  RecordingPeer::Entry("F", Prop::Visible),
                                                  RecordingPeer::Entry("F", Prop::Foreground),
                                                  RecordingPeer::Entry("F", Prop::Closed)}));
}

// Aligned panels take space from the edges in the order they were added, each with its own size
// plus margins, and the Client panel gets what is left. The hidden panel takes none despite its
// height of 500.
TEST(Layout, AlignedControlsStackAndAnchoredControlsFollowTheEdges) {
    TForm form("F");
    auto& top = form.Add<TPanel>("Top");
    top.SetAlign(TAlign::Top);
    top.SetSize(0, 30);
    auto& hidden = form.Add<TPanel>("Hidden");
    hidden.SetAlign(TAlign::Top);
    hidden.SetSize(0, 500);
    hidden.SetVisible(false);
    auto& bottom = form.Add<TPanel>("Bottom");
    bottom.SetAlign(TAlign::Bottom);
    bottom.SetSize(0, 20);
    auto& left = form.Add<TPanel>("Left");
    left.SetAlign(TAlign::Left);
    left.SetSize(100, 0);
    left.SetMargins({5, 5, 5, 5});
    auto& client = form.Add<TGroupBox>("Client");
    client.SetAlign(TAlign::Client);
    auto& stretched = client.Add<TEdit>("Stretched");
    stretched.SetBounds(10, 20, 0, 21);
    stretched.SetAnchors(akLeft | akTop | akRight);
    stretched.SetMargins({0, 0, 10, 0});
    auto& pinned = client.Add<TButton>("Pinned");
    pinned.SetBounds(0, 0, 75, 25);
    pinned.SetAnchors(akRight | akBottom);
    pinned.SetMargins({0, 0, 8, 8});
    auto& fixed = client.Add<TLabel>("Fixed");
    fixed.SetBounds(3, 4, 5, 6);

    // Rects are {left, top, width, height}. Traced for 400x300: Top covers 0..30 and Bottom
    // 280..300. Left sits at 5,35 with its 5-pixel margins inside the 250 between them, so its
    // height is 240. Client starts at 5+100+5=110, 290 wide and 250 high. Stretched keeps left 10
    // and a right margin of 10, so its width is 290-20=270. Pinned sits 8 from the right and
    // bottom: 290-8-75=207 and 250-8-25=217.
    form.Realign(400, 300);
    struct Case {
        TControl* Control;
        TRect Expected;
    };
    const Case cases[] = {
        {&top, {0, 0, 400, 30}},        {&bottom, {0, 280, 400, 20}},    {&left, {5, 35, 100, 240}},
        {&client, {110, 30, 290, 250}}, {&stretched, {10, 20, 270, 21}}, {&pinned, {207, 217, 75, 25}},
        {&fixed, {3, 4, 5, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Control->BoundsRect(), c.Expected) << c.Control->Name();
    EXPECT_EQ(form.ClientWidth(), 400);
}

} // namespace
