/*
 * Numbers each macro record from one shared counter starting at 0, and keeps the records in an
 * owning list that looks them up by id.
 */
#include "model/KbdMacro.h"

namespace km {

std::int32_t TKeyboardMacro::NextId() {
    static std::int32_t counter = 0;
    return counter++;
}

TKeyboardMacro::TKeyboardMacro() : Id(NextId()) {}

TKeyboardMacro* TMacroList::Add(std::unique_ptr<TKeyboardMacro> macro) {
    Items.push_back(std::move(macro));
    return Items.back().get();
}

TKeyboardMacro* TMacroList::FindById(std::int32_t id) const {
    for (const auto& m : Items)
        if (m->Id == id)
            return m.get();
    return nullptr;
}

} // namespace km
