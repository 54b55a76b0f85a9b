/*
 * Shows the device list in a list view and handles renames typed into it. ShowRows rebuilds every
 * row with the device pointer as item data, then ShowTexts fills the captions and each row's kind
 * from the text table, so a language change needs only ShowTexts. A rename is settled by
 * AcceptDeviceRename, stored in the device, then followed by relinking the macros and the
 * OnMacrosRelinked callback.
 */
#include "ui/pages/DevicesPage.h"

#include "base/Texts.h"
#include "model/DeviceList.h"
#include "model/DeviceNames.h"
#include "model/Macro.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

TDevicesPage::TDevicesPage(ui::TForm& view, TDeviceList& devices, TMacroList& macros, const TTexts& texts)
    : view_(view), devices_(devices), macros_(macros), texts_(texts) {}

void TDevicesPage::Bind() {
    // A negative index from the list view is dropped before it is cast to an unsigned row.
    view_.Get<ui::TListView>("ListView1").OnEdited = [this](int index, std::string& caption) {
        if (index >= 0)
            ListView1Edited(static_cast<std::size_t>(index), caption);
    };
}

namespace {

const char* DeviceTypeKey(const THIDKeyboard& device) {
    switch (KindOf(device)) {
    case DeviceKind::Mouse:
        return "MouseDT";
    case DeviceKind::Game:
        return "GameDT";
    case DeviceKind::Keyboard:
        break;
    }
    // A keyboard, and any kind value the switch does not list, falls through to the keyboard text.
    return "KeyboardDT";
}

} // namespace

void TDevicesPage::ShowRows() {
    auto& list = view_.Get<ui::TListView>("ListView1");
    list.Clear();
    for (const auto& device : devices_.Rows) {
        // A game device shows its name beside its instance identity.
        const bool game = KindOf(*device) == DeviceKind::Game;
        // The first sub-item is left empty here; ShowTexts writes the kind text into it.
        list.AddItem(device->Name, {"", game ? device->Name + " - " + device->SystemID : device->SystemID},
                     device.get());
    }
    ShowTexts();
}

void TDevicesPage::ShowTexts() {
    auto& list = view_.Get<ui::TListView>("ListView1");
    list.SetColumnCaption(0, texts_["NameCol"]);
    list.SetColumnCaption(1, texts_["TypeCol"]);
    list.SetColumnCaption(2, texts_["SysCol"]);
    for (int row = 0; row < list.ItemCount(); ++row)
        if (const auto* device = list.ItemData<THIDKeyboard>(row))
            list.SetSubItem(row, 0, texts_[DeviceTypeKey(*device)]);
}

void TDevicesPage::ListView1Edited(std::size_t row, std::string& newName) {
    if (row >= devices_.Count())
        return;
    newName = AcceptDeviceRename(devices_, row, newName);
    THIDKeyboard& device = devices_[row];
    // When the name that comes back equals the current one, nothing is stored and no macro is
    // relinked.
    if (newName == device.Name)
        return;
    device.Name = newName;
    RelinkMacros(device, macros_);
    if (OnMacrosRelinked)
        OnMacrosRelinked();
}

} // namespace km
