#pragma once
// The catalogue of simulator event names that the macro editor offers.
#include <cstddef>
#include <iterator>
#include <span>

namespace km {

constexpr std::size_t SimEventCatalogueSize = 973;

// Every name: upper-case ASCII letters, digits and underscores, 3 to 36 characters, none twice.
std::span<const char* const> SimEventCatalogue();

} // namespace km
