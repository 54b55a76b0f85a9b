#pragma once
// Labels, buttons, check and radio buttons, edits, memos, rich edits and status pictures.
//
// As in the common form toolkits, changing Text or Checked from code runs OnChange or OnClick when the
// value really changes, exactly as a user's change does; selecting an item from code does not.
#include <string>

#include "ui/toolkit/Control.h"
#include "ui/toolkit/Strings.h"

namespace km::ui {

class TAction;

class TLabel : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::Label;
    using TControl::TControl;
    ComponentKind Kind() const override { return StaticKind; }
};

// A push button; bound to an action it shows the action's caption and state and executes it on a click.
class TButton : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::Button;
    using TControl::TControl;
    ComponentKind Kind() const override { return StaticKind; }

    TAction* Action() const { return action_; }
    void SetAction(TAction* action);
    // A click ends the form's modal run with this result (after OnClick); mrNone: it does not.
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    // Enter clicks the default button and Esc the cancel button of a dialog.
    bool Default() const { return default_; }
    void SetDefault(bool isDefault) { default_ = isDefault; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool isCancel) { cancel_ = isCancel; }
    void UserClick() override;

private:
    TAction* action_ = nullptr;
    int modalResult_ = 0;
    bool default_ = false;
    bool cancel_ = false;
};

class TCheckBox : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::CheckBox;
    using TControl::TControl;
    ComponentKind Kind() const override { return StaticKind; }

    bool Checked() const { return checked_; }
    // Runs OnClick when the state changes.
    void SetChecked(bool checked);
    // Toggles the state.
    void UserClick() override { SetChecked(!checked_); }

private:
    bool checked_ = false;
};

// Radio buttons with the same parent form one group: checking one unchecks the others.
class TRadioButton : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::RadioButton;
    using TControl::TControl;
    ComponentKind Kind() const override { return StaticKind; }

    bool Checked() const { return checked_; }
    // Checking runs OnClick of this button (when it was not checked); unchecking runs nothing.
    void SetChecked(bool checked);
    void UserClick() override { SetChecked(true); }

private:
    bool checked_ = false;
};

class TEdit : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::Edit;
    using TControl::TControl;
    ComponentKind Kind() const override { return StaticKind; }

    const std::string& Text() const { return text_; }
    // Runs OnChange when the text changes.
    void SetText(const std::string& text);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    void SelectAll() { Notify(Prop::SelectAll); }

    TNotifyEvent OnChange;
    // The user typed: the native control already shows the text.
    void UserSetText(const std::string& text);

private:
    std::string text_;
    bool readOnly_ = false;
};

class TMemo : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::Memo;
    explicit TMemo(std::string name);
    ComponentKind Kind() const override { return StaticKind; }

    // Changing the lines runs OnChange.
    TStrings& Lines() { return lines_; }
    const TStrings& Lines() const { return lines_; }
    std::string Text() const { return lines_.Text(); }
    void SetText(const std::string& text);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    TNotifyEvent OnChange;
    void UserSetText(const std::string& text);

private:
    void LinesChanged(Prop what, int index);

    TStrings lines_;
    bool readOnly_ = false;
    bool fromUser_ = false;
};

// Formatted text. The model holds the plain text; rich text loaded with SetRtf is rendered by the peer,
// which reports the resulting plain text back.
class TRichEdit : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::RichEdit;
    using TControl::TControl;
    ComponentKind Kind() const override { return StaticKind; }

    // Lines are separated by CR LF.
    const std::string& Text() const { return text_; }
    // Runs OnChange when the text changes.
    void SetText(const std::string& text);
    const std::string& Rtf() const { return rtf_; }
    // Replaces the content by a rich text document.
    void SetRtf(const std::string& rtf);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wordWrap);

    // Caret position, 0-based line and column.
    int CaretLine() const { return caretLine_; }
    int CaretColumn() const { return caretColumn_; }
    void SetCaret(int line, int column);

    TNotifyEvent OnChange;
    // The caret moved or the selection changed through the user.
    TNotifyEvent OnSelChange;
    void UserSetText(const std::string& text);
    void UserMovedCaret(int line, int column);

private:
    std::string text_;
    std::string rtf_;
    bool readOnly_ = false;
    bool wordWrap_ = true;
    int caretLine_ = 0;
    int caretColumn_ = 0;
};

// A small status picture, or the program's own icon.
enum class TPicture { None, Ok, Error, ApplicationIcon };

class TImage : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::Image;
    using TControl::TControl;
    ComponentKind Kind() const override { return StaticKind; }

    TPicture Picture() const { return picture_; }
    void SetPicture(TPicture picture);

private:
    TPicture picture_ = TPicture::None;
};

// A container; its caption, if any, is drawn centred.
class TPanel : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::Panel;
    using TControl::TControl;
    ComponentKind Kind() const override { return StaticKind; }

    // A raised border.
    bool Bevel() const { return bevel_; }
    void SetBevel(bool bevel);
    // A vertical scroll bar appears when the children reach below the panel's bottom edge.
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool autoScroll) { autoScroll_ = autoScroll; }

private:
    bool bevel_ = false;
    bool autoScroll_ = false;
};

// A framed container with its caption in the frame; children are placed inside the frame.
class TGroupBox : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::GroupBox;
    explicit TGroupBox(std::string name);
    ComponentKind Kind() const override { return StaticKind; }
};

} // namespace km::ui
