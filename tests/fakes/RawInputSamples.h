#pragma once
// Raw Input's data of a key or a mouse button, as the input thread reads it from a WM_INPUT message.
#include <cstdint>

#include "platform/RawInput.h"

namespace km::fakes {

// `message` is the key's window message (WM_KEYDOWN, ...); `extra` the tag that injected input carries.
inline RawInputData KeyData(DeviceHandle device, std::uint16_t vk, std::uint32_t message,
                            std::uint32_t extra = 0) {
    return {.Type = RimTypeKeyboard,
            .Device = device,
            .Keyboard = {.VKey = vk, .Message = message, .ExtraInformation = extra},
            .Mouse = {}};
}

// `buttonFlags` the transitions (1 left down, 2 left up, ..., 1024 wheel with its turn in `buttonData`).
inline RawInputData MouseData(DeviceHandle device, std::uint16_t buttonFlags, std::uint16_t buttonData = 0,
                              std::uint32_t extra = 0) {
    return {.Type = RimTypeMouse,
            .Device = device,
            .Keyboard = {},
            .Mouse = {.ButtonFlags = buttonFlags, .ButtonData = buttonData, .ExtraInformation = extra}};
}

} // namespace km::fakes
