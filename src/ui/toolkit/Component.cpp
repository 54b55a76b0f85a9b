/*
 * Builds and tears down the component tree and passes each change on to the form's peer. Adopt
 * registers a child with the owning form, links it to its owner and form, stores it, and only then
 * lets the subclass react through Adopted. DestroyComponents warns the peer, runs Forgetting, then
 * unregisters and frees the children, in that order. Notify does nothing until the component
 * belongs to a form that has a peer.
 */
#include "ui/toolkit/Component.h"

#include <array>

#include "ui/toolkit/Form.h"

namespace km::ui {

std::string_view KindName(ComponentKind kind) {
    static constexpr std::array<std::string_view, 23> names = {
        "TForm",       "TLabel",       "TButton",   "TCheckBox", "TRadioButton", "TEdit",
        "TMemo",       "TRichEdit",    "TImage",    "TListBox",  "TComboBox",    "TListView",
        "TStringGrid", "TPageControl", "TTabSheet", "TGroupBox", "TPanel",       "TStatusBar",
        "TToolBar",    "TToolButton",  "TAction",   "TTimer",    "TTrayIcon"};
    // A value outside the 23 known kinds falls back to "TComponent" instead of reading past the
    // table.
    const auto index = static_cast<std::size_t>(kind);
    return index < names.size() ? names[index] : "TComponent";
}

TComponent::TComponent(std::string name) : name_(std::move(name)) {}

TComponent::~TComponent() = default;

void TComponent::Adopt(std::unique_ptr<TComponent> child) {
    // If Register throws, the child is not yet linked or stored, and the unique_ptr frees it.
    if (form_ != nullptr)
        form_->Register(*child);
    child->owner_ = this;
    child->form_ = form_;
    TComponent& ref = *child;
    components_.push_back(std::move(child));
    // Adopted runs after the child is stored, so overrides already find it in Components().
    Adopted(ref);
}

void TComponent::DestroyComponents() {
    if (components_.empty())
        return;
    // Sent before anything is unregistered or freed, so the peer can still read the children; an
    // empty list sends nothing.
    Notify(Prop::ChildrenFreeing);
    Forgetting();
    if (form_ != nullptr)
        for (const auto& child : components_)
            form_->Unregister(*child);
    components_.clear();
}

void TComponent::Notify(Prop what, int index, int sub) {
    if (form_ != nullptr && form_->Peer() != nullptr)
        form_->Peer()->Changed(*this, Change{what, index, sub});
}

} // namespace km::ui
