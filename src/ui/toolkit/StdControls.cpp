/*
 * Setters of the standard controls return early on an unchanged value; otherwise they store it,
 * notify the peer and, for text and check state, fire the change or click event. The User* methods
 * report changes that the native control already shows, so they fire events without notifying the
 * peer. The memo does this through a flag that LinesChanged reads. A button sends its click
 * through its action when it has one.
 */
#include "ui/toolkit/StdControls.h"

#include "ui/toolkit/Form.h"

#include "ui/toolkit/NonVisual.h"

namespace km::ui {

void TButton::SetAction(TAction* action) {
    TAction::Rebind(action_, action, *this);
}

void TButton::UserClick() {
    // With an action bound, OnClick is not fired. The modal result below is applied after either
    // path, even when the action was disabled and did not run.
    if (action_ != nullptr)
        action_->Execute();
    else
        Fire(OnClick);
    if (modalResult_ != 0 && Form() != nullptr)
        Form()->EndModal(static_cast<TModalResult>(modalResult_));
}

void TCheckBox::SetChecked(bool checked) {
    if (checked_ == checked)
        return;
    checked_ = checked;
    Notify(Prop::Checked);
    Fire(OnClick);
}

void TRadioButton::SetChecked(bool checked) {
    if (checked_ == checked)
        return;
    checked_ = checked;
    // Only checking scans the siblings. They are unchecked by writing checked_ directly rather
    // than through SetChecked, so they fire no OnClick and do not recurse. Each one still notifies
    // its peer.
    if (checked && Parent() != nullptr) {
        for (TControl* sibling : Parent()->Controls()) {
            auto* radio = dynamic_cast<TRadioButton*>(sibling);
            if (radio != nullptr && radio != this && radio->checked_) {
                radio->checked_ = false;
                radio->Notify(Prop::Checked);
            }
        }
    }
    Notify(Prop::Checked);
    // Unchecking notifies the peer but fires no event.
    if (checked)
        Fire(OnClick);
}

void TEdit::SetText(const std::string& text) {
    if (text_ == text)
        return;
    text_ = text;
    Notify(Prop::Text);
    Fire(OnChange);
}

void TEdit::SetReadOnly(bool readOnly) {
    if (readOnly_ == readOnly)
        return;
    readOnly_ = readOnly;
    Notify(Prop::Style);
}

// No Notify here, because the peer already shows the typed text.
void TEdit::UserSetText(const std::string& text) {
    if (text_ == text)
        return;
    text_ = text;
    Fire(OnChange);
}

TMemo::TMemo(std::string name)
    : TControl(std::move(name)), lines_([this](Prop what, int index) { LinesChanged(what, index); }) {}

void TMemo::LinesChanged(Prop what, int index) {
    // Changes from the user skip the peer, but OnChange fires either way.
    if (!fromUser_)
        Notify(what, index);
    Fire(OnChange);
}

void TMemo::SetText(const std::string& text) {
    // Compares against the CR LF joined text. A different text replaces all lines, which reports a
    // single Items change.
    if (Text() != text)
        lines_.SetText(text);
}

void TMemo::SetReadOnly(bool readOnly) {
    if (readOnly_ == readOnly)
        return;
    readOnly_ = readOnly;
    Notify(Prop::Style);
}

void TMemo::UserSetText(const std::string& text) {
    if (Text() == text)
        return;
    // The flag is reset on the exception path as well, so later changes from code still reach the
    // peer.
    fromUser_ = true;
    try {
        lines_.SetText(text);
    } catch (...) {
        fromUser_ = false;
        throw;
    }
    fromUser_ = false;
}

void TRichEdit::SetText(const std::string& text) {
    if (text_ == text)
        return;
    text_ = text;
    // Plain text set from code drops any loaded rich text. SetRtf, in turn, leaves text_ as it is.
    rtf_.clear();
    Notify(Prop::Text);
    Fire(OnChange);
}

void TRichEdit::SetRtf(const std::string& rtf) {
    // No equality check: every call notifies the peer.
    rtf_ = rtf;
    Notify(Prop::Rtf);
}

void TRichEdit::SetReadOnly(bool readOnly) {
    if (readOnly_ == readOnly)
        return;
    readOnly_ = readOnly;
    Notify(Prop::Style);
}

void TRichEdit::SetWordWrap(bool wordWrap) {
    if (wordWrap_ == wordWrap)
        return;
    wordWrap_ = wordWrap;
    Notify(Prop::Style);
}

void TRichEdit::SetCaret(int line, int column) {
    caretLine_ = line < 0 ? 0 : line;
    caretColumn_ = column < 0 ? 0 : column;
    Notify(Prop::Caret);
}

void TRichEdit::UserSetText(const std::string& text) {
    if (text_ == text)
        return;
    text_ = text;
    Fire(OnChange);
}

void TRichEdit::UserMovedCaret(int line, int column) {
    // A caret position from the user is not clamped, and it fires OnSelChange rather than
    // notifying the peer.
    if (caretLine_ == line && caretColumn_ == column)
        return;
    caretLine_ = line;
    caretColumn_ = column;
    Fire(OnSelChange);
}

void TImage::SetPicture(TPicture picture) {
    if (picture_ == picture)
        return;
    picture_ = picture;
    Notify(Prop::Picture);
}

void TPanel::SetBevel(bool bevel) {
    if (bevel_ == bevel)
        return;
    bevel_ = bevel;
    Notify(Prop::Caption);
}

TGroupBox::TGroupBox(std::string name) : TControl(std::move(name)) {
    // Room for the frame and the caption written into its top edge.
    SetPadding({8, 18, 8, 8});
}

} // namespace km::ui
