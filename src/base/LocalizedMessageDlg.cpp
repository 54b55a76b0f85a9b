/*
 * Maps message kinds and buttons to text-table keys and builds the platform's dialog request from
 * them. kButtonKeys is both the key table and, through each entry's index, the display order.
 * Lookup falls back from the main table to the extra table. MessageDialogExtraKeys works out once
 * which keys the built-in table lacks, and MakeMessageDialogTexts turns them into an empty table
 * that can be filled later.
 */
#include "base/LocalizedMessageDlg.h"

#include <algorithm>

namespace km {

namespace {

struct KindKey {
    MessageKind Kind;
    const char* Key;
};
constexpr KindKey kKindKeys[] = {
    {MessageKind::Warning, "Warning"},
    {MessageKind::Error, "Error"},
    {MessageKind::Information, "Information"},
    {MessageKind::Confirmation, "Confirmation"},
};

// In the order the buttons are shown.
struct ButtonKey {
    MessageButton Button;
    const char* Key;
};
constexpr ButtonKey kButtonKeys[] = {
    {MessageButton::Yes, "Yes"},         {MessageButton::No, "No"},
    {MessageButton::Ok, "Ok"},           {MessageButton::Cancel, "Cancel"},
    {MessageButton::Abort, "Abort"},     {MessageButton::Retry, "Retry"},
    {MessageButton::Ignore, "Ignore"},   {MessageButton::YesToAll, "YesToAll"},
    {MessageButton::NoToAll, "NoToAll"}, {MessageButton::Help, "Help"},
};

constexpr int kRetryExtraWidth = 20;
constexpr int kIgnoreShift = 20;

// A button's index in kButtonKeys is its position on screen. A button missing from the table gets
// 0, so it sorts and looks up like Yes.
int ShowOrder(MessageButton button) {
    for (int i = 0; i < static_cast<int>(std::size(kButtonKeys)); ++i)
        if (kButtonKeys[i].Button == button)
            return i;
    return 0;
}

// An empty text counts as missing, so a key with an empty value in texts still falls through to
// extraTexts. When both tables are empty, the result is the empty text.
const std::string& Lookup(const TTexts& texts, const TTexts& extraTexts, std::string_view key) {
    const std::string& text = texts[key];
    return text.empty() ? extraTexts[key] : text;
}

} // namespace

const std::vector<std::string>& MessageDialogExtraKeys() {
    // Computed once, on the first call, from a fresh default table. It therefore reflects only the
    // built-in texts and never a loaded language.
    static const std::vector<std::string> keys = [] {
        TTexts builtIn;
        builtIn.LoadDefaults();
        std::vector<std::string> found;
        auto addIfMissing = [&](const char* key) {
            if (builtIn[key].empty())
                found.emplace_back(key);
        };
        for (const auto& entry : kKindKeys)
            addIfMissing(entry.Key);
        for (const auto& entry : kButtonKeys)
            addIfMissing(entry.Key);
        return found;
    }();
    return keys;
}

TTexts MakeMessageDialogTexts() {
    TTexts texts;
    for (const auto& key : MessageDialogExtraKeys())
        texts.Append(key, "");
    return texts;
}

std::string_view MessageKindKey(MessageKind kind) {
    for (const auto& entry : kKindKeys)
        if (entry.Kind == kind)
            return entry.Key;
    // A kind not listed gives an empty key, for which Lookup finds no text.
    return {};
}

std::string_view MessageButtonKey(MessageButton button) {
    return kButtonKeys[ShowOrder(button)].Key;
}

MessageButton LocalizedMessageDlg(IDialogs& dialogs, const TTexts& texts, const TTexts& extraTexts,
                                  const std::string& message, MessageKind kind,
                                  std::vector<MessageButton> buttons, MessageButton defaultButton) {
    // A set of buttons: shown in one fixed order, each once.
    std::sort(buttons.begin(), buttons.end(),
              [](MessageButton a, MessageButton b) { return ShowOrder(a) < ShowOrder(b); });
    // std::unique drops only adjacent repeats, and the sort has made them adjacent. For example,
    // {Cancel, Yes, Cancel} becomes {Yes, Cancel}.
    buttons.erase(std::unique(buttons.begin(), buttons.end()), buttons.end());

    MessageDialogRequest request;
    request.Text = message;
    request.Kind = kind;
    request.Title = Lookup(texts, extraTexts, MessageKindKey(kind));
    request.Default = defaultButton;
    for (MessageButton button : buttons) {
        MessageDialogButton shown;
        shown.Button = button;
        shown.Caption = Lookup(texts, extraTexts, MessageButtonKey(button));
        if (button == MessageButton::Retry)
            shown.ExtraWidth = kRetryExtraWidth;
        if (button == MessageButton::Ignore)
            shown.Shift = kIgnoreShift;
        request.Buttons.push_back(std::move(shown));
    }
    return dialogs.ShowMessageDialog(request);
}

} // namespace km
