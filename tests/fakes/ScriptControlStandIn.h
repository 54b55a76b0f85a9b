#pragma once
// The model only keeps a macro's script control and hands it on; its tests need an address that
// stands for one, without the scripting layer linked. Never dereferenced.
#include <cstddef>

namespace km {
class TScriptControl;
}

namespace km::fakes {

inline TScriptControl* ScriptControlStandIn() {
    alignas(std::max_align_t) static unsigned char storage[1];
    return reinterpret_cast<TScriptControl*>(storage);
}

} // namespace km::fakes
