#pragma once
// The Devices page: one row per device with its name, kind and system ID; a device is renamed by
// editing its row.
#include <cstddef>
#include <functional>
#include <string>

#include "ui/toolkit/Form.h"

namespace km {

class TDeviceList;
class TMacroList;
class TTexts;

class TDevicesPage {
public:
    TDevicesPage(ui::TForm& view, TDeviceList& devices, TMacroList& macros, const TTexts& texts);

    // After a rename changed which macros have a device (the trigger look-up and the editor follow).
    std::function<void()> OnMacrosRelinked;

    void Bind();
    // Every row, then the texts.
    void ShowRows();
    // Column captions and the kind of each row, in the current language.
    void ShowTexts();
    // The user edited the name of `row`: a name that is empty or taken is refused (`newName` then
    // comes back as the old name); an accepted one relinks the macros.
    void ListView1Edited(std::size_t row, std::string& newName);

private:
    ui::TForm& view_;
    TDeviceList& devices_;
    TMacroList& macros_;
    const TTexts& texts_;
};

} // namespace km
