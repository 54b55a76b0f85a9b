#pragma once
// The base of the retained component model: a tree of named components owned by a form.
//
// Form logic reads and writes only this model. A peer (the Win32 adapter, or a test) attached to the form
// hears about every change through IFormPeer and reads the new state back from the component; what the
// user does comes back through the User* methods of each component, which update the state and run the
// component's handlers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace km::ui {

class TForm;
class TComponent;

using TNotifyEvent = std::function<void()>;

enum class ComponentKind {
    Form,
    Label,
    Button,
    CheckBox,
    RadioButton,
    Edit,
    Memo,
    RichEdit,
    Image,
    ListBox,
    ComboBox,
    ListView,
    StringGrid,
    PageControl,
    TabSheet,
    GroupBox,
    Panel,
    StatusBar,
    ToolBar,
    ToolButton,
    Action,
    Timer,
    TrayIcon,
};

// The class name of a kind ("TEdit"), used in error messages.
std::string_view KindName(ComponentKind kind);

// What changed. The peer reads the new state from the component; Index and Sub say which item, column,
// cell or panel when the change concerns only one of them (-1: all of them).
enum class Prop {
    Caption,
    Text,
    Enabled,
    Visible,
    Layout, // bounds, alignment, anchors, margins or padding: the form needs a new layout
    Font,
    Cursor,
    Hint,
    Checked,
    Style, // read-only, word wrap, bevel, drop-down style, editable captions
    Picture,
    Items,        // the whole item list was replaced or cleared
    ItemInserted, // Index: position of the new item
    ItemDeleted,  // Index: position the item had
    ItemChanged,  // Index: item (Sub: list view sub-item, -1 for the caption)
    ItemIndex,
    Columns, // list view columns or grid dimensions
    Cell,    // grid cell (Index: column, Sub: row)
    ActivePage,
    Panels, // status bar panels (Index: one panel, -1: the set of panels)
    Rtf,    // rich edit content replaced from rich text
    Caret,
    Focus,
    SelectAll,
    WindowState,
    Foreground,
    Closed,
    TrayIcon,       // tray icon visibility or hint
    Balloon,        // the tray icon should show its balloon now
    ChildAdded,     // a control was added after the peer was attached (Index: its position)
    ChildrenFreeing // every child control is about to be freed (the peer still sees them)
};

struct Change {
    Prop What;
    int Index = -1;
    int Sub = -1;
};

class IFormPeer {
public:
    virtual ~IFormPeer() = default;
    virtual void Changed(TComponent& component, const Change& change) = 0;
};

class TComponent {
public:
    explicit TComponent(std::string name);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    virtual ComponentKind Kind() const = 0;
    const std::string& Name() const { return name_; }
    TComponent* Owner() const { return owner_; }
    TForm* Form() const { return form_; }
    const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }

    // Creates a component owned by this one. Names are unique within the form (empty names are allowed
    // and cannot be looked up); a duplicate throws km::Error.
    template <class T>
    T& Add(std::string name) {
        auto owned = std::make_unique<T>(std::move(name));
        T& component = *owned;
        Adopt(std::move(owned));
        return component;
    }

    // Frees every component this one owns (forgetting their names); for parts of a form that are built
    // anew for each use.
    void DestroyComponents();

protected:
    void Notify(Prop what, int index = -1, int sub = -1);
    virtual void Forgetting() {}
    // Runs a handler if one is set.
    static void Fire(const TNotifyEvent& handler) {
        if (handler)
            handler();
    }
    virtual void Adopted(TComponent& /*child*/) {}

private:
    friend class TForm;
    void Adopt(std::unique_ptr<TComponent> child);

    std::string name_;
    TComponent* owner_ = nullptr;
    TForm* form_ = nullptr;
    std::vector<std::unique_ptr<TComponent>> components_;
};

} // namespace km::ui
