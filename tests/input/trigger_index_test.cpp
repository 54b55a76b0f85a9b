/*
 * Tests the mapping from one input event to the first macro it triggers. A table test covers the
 * single-macro matcher EventMatchesMacro: key and mouse-button directions, wheel directions and
 * device handles. A randomized test checks that TTriggerIndex, built once over a macro list, gives
 * the same answer as the linear FirstMatchByWalk. A last test checks that the index still answers
 * correctly after the list it was built from has changed.
 */
#include <gtest/gtest.h>

#include <random>

#include "model/GameDeviceRecord.h"
#include "input/TriggerIndex.h"
#include "model/Macro.h"

namespace km {
namespace {

// Handles 11 and 21 are what the table's events carry; the game device has handle 0, the same
// handle the "injected vs game device" case puts on its event, and that case still expects no
// match.
struct Devices {
    THIDKeyboard kbd{"K", 11};
    THIDMouse mouse{"M", 21};
    THIDJoystick game{"G", 0};
};

// Fills each field by hand so the table rows stay one line each.
TInputEvent Event(std::uint8_t kind, DeviceHandle device, std::uint16_t msg, std::uint16_t code,
                  std::uint8_t down) {
    TInputEvent e;
    e.Kind = kind;
    e.Device = device;
    e.Msg = msg;
    e.Code = code;
    e.Down = down;
    return e;
}

// Keyboard rows use only KeyCode; mouse rows set KeyCode to -1 and name the trigger through
// MouseEvent, with Direction 0 for down and 1 for up.
TEST(EventMatchesMacroTest, Cases) {
    Devices dev;
    struct Case {
        const char* What;
        THIDKeyboard* Device;
        int KeyCode, MouseEvent, Direction;
        TInputEvent E;
        bool Match;
    };
    const Case cases[] = {
        {"key down", &dev.kbd, 65, 0, 0, Event(0, 11, 256, 65, 1), true},
        {"key up", &dev.kbd, 65, 0, 1, Event(0, 11, 257, 65, 0), true},
        {"syskey counts as key", &dev.kbd, 65, 0, 0, Event(0, 11, 260, 65, 1), true},
        {"other direction", &dev.kbd, 65, 0, 0, Event(0, 11, 257, 65, 0), false},
        {"other key", &dev.kbd, 65, 0, 0, Event(0, 11, 256, 66, 1), false},
        {"other device", &dev.kbd, 65, 0, 0, Event(0, 12, 256, 65, 1), false},
        {"no device", nullptr, 65, 0, 0, Event(0, 11, 256, 65, 1), false},
        {"injected vs game device", &dev.game, 65, 0, 0, Event(0, 0, 256, 65, 1), false},
        {"left down", &dev.mouse, -1, MouseLeft, 0, Event(1, 21, 513, 0, 1), true},
        {"left up", &dev.mouse, -1, MouseLeft, 1, Event(1, 21, 514, 0, 0), true},
        {"right down", &dev.mouse, -1, MouseRight, 0, Event(1, 21, 516, 0, 1), true},
        {"right up", &dev.mouse, -1, MouseRight, 1, Event(1, 21, 517, 0, 0), true},
        {"middle down", &dev.mouse, -1, MouseMiddle, 0, Event(1, 21, 519, 0, 1), true},
        {"middle up", &dev.mouse, -1, MouseMiddle, 1, Event(1, 21, 520, 0, 0), true},
        {"left is not right", &dev.mouse, -1, MouseRight, 0, Event(1, 21, 513, 0, 1), false},
        {"button direction from the message", &dev.mouse, -1, MouseLeft, 1, Event(1, 21, 513, 0, 0), false},
        {"wheel toward the user", &dev.mouse, -1, MouseWheel, 0, Event(1, 21, 522, 0, 1), true},
        {"wheel away", &dev.mouse, -1, MouseWheel, 1, Event(1, 21, 522, 0, 0), true},
        {"wheel other way", &dev.mouse, -1, MouseWheel, 1, Event(1, 21, 522, 0, 1), false},
        {"unknown mouse message", &dev.mouse, -1, MouseLeft, 0, Event(1, 21, 515, 0, 1), false},
        {"game button macro", &dev.game, -1, 0, 0, Event(0, 0, 256, 0, 1), false},
    };
    // A fresh macro per row, so no field carries over between cases.
    for (const auto& c : cases) {
        TKeyboardMacro x;
        x.Device = c.Device;
        x.KeyCode = c.KeyCode;
        x.MouseEvent = static_cast<std::uint8_t>(c.MouseEvent);
        x.Direction = static_cast<std::uint8_t>(c.Direction);
        EXPECT_EQ(EventMatchesMacro(c.E, x), c.Match) << c.What;
    }
}

// The index must give the walk's answer for every list and every event, including odd records
// (several macros on one trigger, directions beyond 1, key codes out of range, game devices).
TEST(TriggerIndexTest, AgreesWithTheWalkOverRandomListsAndEvents) {
    Devices dev;
    THIDKeyboard other{"K2", 12};
    // nullptr and the game device are included so macros the matcher rejects are mixed into every
    // list.
    THIDKeyboard* deviceChoice[] = {&dev.kbd, &dev.mouse, &dev.game, &other, nullptr};
    // -1 and 0x10000 fall outside any 16-bit event code, so they cannot equal Code.
    const int keyChoice[] = {-1, 0, 1, 65, 66, 0xFFFF, 0x10000};
    const DeviceHandle handleChoice[] = {0, 11, 12, 21, 99};
    // Includes messages that no table row matches, such as 515 and 1326, which must find nothing.
    const std::uint16_t msgChoice[] = {256, 257, 260, 261, 258, 513, 514, 516, 517, 519, 520, 522, 515, 1326};
    const std::uint16_t codeChoice[] = {0, 1, 65, 66, 0xFFFF};
    // A fixed seed makes any failing round reproducible.
    std::mt19937 rng(12345);
    auto pick = [&](const auto& choices) { return choices[rng() % std::size(choices)]; };

    for (int round = 0; round < 200; ++round) {
        TTriggerIndex::Items items;
        // Between 0 and 39 macros, so empty lists and lists with many duplicate triggers both
        // occur.
        const int count = static_cast<int>(rng() % 40);
        for (int i = 0; i < count; ++i) {
            auto m = std::make_unique<TKeyboardMacro>();
            m->Device = pick(deviceChoice);
            m->KeyCode = pick(keyChoice);
            // Ranges beyond the named values exercise records that no event can match.
            m->MouseEvent = static_cast<std::uint8_t>(rng() % 6);
            m->Direction = static_cast<std::uint8_t>(rng() % 3);
            items.push_back(std::move(m));
        }
        TTriggerIndex index;
        index.Build(items);
        for (int n = 0; n < 200; ++n) {
            const TInputEvent e =
                Event(static_cast<std::uint8_t>(rng() % 3), pick(handleChoice), pick(msgChoice),
                      pick(codeChoice), static_cast<std::uint8_t>(rng() % 3));
            // ASSERT stops at the first disagreement; the message names the round and the event.
            ASSERT_EQ(index.FirstMatch(items, e), TTriggerIndex::FirstMatchByWalk(items, e))
                << "round " << round << " event kind " << int(e.Kind) << " msg " << e.Msg << " code "
                << e.Code;
        }
    }
}

TEST(TriggerIndexTest, AListChangedBehindItsBackIsWalkedInstead) {
    Devices dev;
    TTriggerIndex::Items items;
    auto add = [&](int key) {
        auto m = std::make_unique<TKeyboardMacro>();
        m->Device = &dev.kbd;
        m->KeyCode = key;
        items.push_back(std::move(m));
    };
    add(65);
    add(66);
    TTriggerIndex index;
    index.Build(items);
    const TInputEvent a = Event(0, 11, 256, 65, 1), b = Event(0, 11, 256, 66, 1);

    // Now only 66 is left, at position 0; an answer read from the index built at two records would
    // be stale.
    items.erase(items.begin()); // fewer records: positions moved
    EXPECT_EQ(index.FirstMatch(items, a), -1);
    EXPECT_EQ(index.FirstMatch(items, b), 0);

    // The list is back to two records, now [new 65, 66], so its size alone cannot show the change;
    // b is at position 1.
    add(65); // the same size again, another record in the old place of 66
    std::swap(items[0], items[1]);
    EXPECT_EQ(index.FirstMatch(items, b), 1);
}

} // namespace
} // namespace km
