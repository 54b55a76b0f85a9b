#pragma once
// The fixed tables of the key sequence syntax. Users store texts in this syntax in their configuration,
// so every entry here is part of a file format: change none without a migration.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace km::sndkey {

struct KeyName {
    std::string_view Name; // upper case, as written between braces
    std::uint8_t Code;     // virtual-key code
};

extern const std::array<KeyName, 64> KeyNames;

// The virtual-key code of a name between braces (exact, whole-name match), or nothing.
std::optional<std::uint8_t> FindKeyName(std::string_view name);

// Keys that are injected with the extended-key flag on both the down and the up event.
bool IsExtendedKey(std::uint8_t code);

// The fifteen modifier slots: group offset (0 plain, 5 left `<`, 10 right `>`) + character offset.
constexpr std::string_view ModifierCharacters = "^%+#&";
constexpr int ModifierSlotCount = 15;
extern const std::array<std::uint8_t, ModifierSlotCount> ModifierKeys;

} // namespace km::sndkey
