#pragma once
// The model only keeps a macro's script control and hands it on; its tests need an address that
// stands for one, without the scripting layer linked. Never dereferenced.
#include <cstddef>

namespace km {
class IScriptControl;
}

namespace km::fakes {

inline IScriptControl* ScriptControlStandIn() {
    alignas(std::max_align_t) static unsigned char storage[1];
    return reinterpret_cast<IScriptControl*>(storage);
}

} // namespace km::fakes
