/*
 * Lower-cases and FNV-1a-hashes program names into fixed-size keys. Interned names are numbered in
 * an index sorted by hash, with their text packed into one string, so a lookup never allocates.
 */
#include "input/ProgramNames.h"

#include <algorithm>

#include "base/StringUtils.h"

namespace km {

void TProgramKey::Set(std::string_view name) {
    // A name is cut to 260 characters before hashing, so names that differ only beyond that become
    // the same key.
    Length = static_cast<std::uint16_t>(std::min(name.size(), MaxLength));
    Hash = 14695981039346656037ull; // FNV-1a
    for (std::size_t i = 0; i < Length; ++i) {
        const char c = AsciiLower(name[i]);
        Name[i] = c;
        Hash = (Hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
}

ProgramId TProgramNames::Intern(std::string_view name) {
    TProgramKey key;
    key.Set(name);
    if (key.Empty())
        return NoProgram;
    if (const ProgramId known = Find(key); known != NoProgram)
        return known;
    // The id comes from next_, which only grows. Begin is the end of names_ before the append.
    const Name entry{key.Hash, static_cast<std::uint32_t>(names_.size()), key.Length, next_++};
    names_.append(key.View());
    // upper_bound places a new entry after those of equal hash, keeping colliding names in
    // interning order.
    byHash_.insert(std::upper_bound(byHash_.begin(), byHash_.end(), entry,
                                    [](const Name& a, const Name& b) { return a.Hash < b.Hash; }),
                   entry);
    return entry.Id;
}

ProgramId TProgramNames::Find(const TProgramKey& key) const {
    if (key.Empty())
        return NoProgram;
    // lower_bound finds the first entry with this hash. Names that collide are then told apart by
    // their text.
    auto it = std::lower_bound(byHash_.begin(), byHash_.end(), key.Hash,
                               [](const Name& a, std::uint64_t hash) { return a.Hash < hash; });
    for (; it != byHash_.end() && it->Hash == key.Hash; ++it)
        if (std::string_view(names_).substr(it->Begin, it->Length) == key.View())
            return it->Id;
    return NoProgram;
}

} // namespace km
