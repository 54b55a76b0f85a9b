#!/bin/bash
# keymesh.exe with game controllers from the stand-in dinput8.dll (tools/dinput8, loaded through the
# DLL override in this test copy only): a button macro types its sequence into the key log; a
# controller pulled out reports nothing and, plugged back in, keeps working in the same row; the
# diagnostic log tells what happened. Then the system's own DirectInput: no controller, and Keymesh
# runs as before.
source "$(dirname "$0")/lib.sh"
e2e_init
e2e_copy "$KEYMESH_BIN/peers/dinput8.dll"
plain_overrides=${WINEDLLOVERRIDES:-}
export WINEDLLOVERRIDES="${plain_overrides:+$plain_overrides;}dinput8=n,b"

# The stand-in's first controller; its system ID is its instance GUID in Keymesh's notation.
STICK_ID="A0000001:1234:5678:0102030405060701"

# pads LINE...: replaces the controllers' description at once, as the stand-in reads it.
pads() {
    printf '%s\n' "$@" >gamepads.tmp && mv gamepads.tmp gamepads.txt || e2e_fail "cannot write gamepads.txt"
}

pads "pad 1 12 Test Stick"
cat >keymesh.xml <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Config><General><GameTick>20</GameTick></General>
<Devices><Game><Name>Yoke</Name><SystemID>$STICK_ID</SystemID></Game></Devices>
<Macros><Macro><Device>Yoke</Device><Name>Gear</Name><ButtonIndex>3</ButtonIndex><Direction>down</Direction>
<Action>SEQ</Action><Sequence>xyz</Sequence></Macro></Macros></Config>
XML
e2e_start_typing_setup DEBUG:GEN:GAME

# --- Button 3 (index 2) pressed: the sequence arrives once, also while the button is held.
k0=$(wc -l <keylog.txt)
pads "pad 1 12 Test Stick" "button 1 2 128"
e2e_wait_count keylog.txt '^CHAR ' 3
sleep 0.3
pads "pad 1 12 Test Stick"
sleep 0.3
e2e_expect_equal "characters of one press" "xyz" "$(e2e_chars_after keylog.txt "$k0")"

# --- Pulled out: pressing its button does nothing.
pads ""
sleep 0.5
pads "button 1 2 128"
sleep 0.6
e2e_expect_equal "characters while the controller is out" "xyz" "$(e2e_chars_after keylog.txt "$k0")"

# --- Plugged back in with the button held: read again, the press fires the macro.
pads "pad 1 12 Test Stick" "button 1 2 128"
e2e_wait_count keylog.txt '^CHAR ' 6
pads "pad 1 12 Test Stick"
sleep 0.3
e2e_expect_equal "characters after the return" "xyzxyz" "$(e2e_chars_after keylog.txt "$k0")"

e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
e2e_wait_file debug.log "Found game device: Test Stick, no of buttons: 12"
e2e_expect_equal "firings" 2 "$(e2e_count debug.log ': Fired macro Gear.$')"
e2e_wait_file debug.log "Game device removed: Yoke"
e2e_wait_file debug.log "Game device back: Yoke"
# Background, non-exclusive access on the main window, with the standard joystick format: absolute
# axes, 164 objects, 272 bytes (x64 sizes of header and objects, 32 and 24 bytes: they hold pointers).
e2e_wait_file gamepads.log "SetCooperativeLevel 10 window"
e2e_wait_file gamepads.log "SetDataFormat 32 24 1 164 272"
grep -qF "<Game><Name>Yoke</Name><SystemID>$STICK_ID</SystemID></Game>" <(e2e_xml_flat keymesh.xml) ||
    e2e_fail "the controller's name is not saved: $(e2e_xml_flat keymesh.xml)"

# --- The system's DirectInput (Wine offers no controller): created, nothing found, nothing breaks.
rm -f dinput8.dll debug.log
export WINEDLLOVERRIDES=$plain_overrides
e2e_start plain keymesh.exe DEBUG:GEN:GAME
e2e_wait_window TKeymeshForm Keymesh
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit plain || e2e_fail "keymesh.exe ended with an error"
e2e_wait_file debug.log "Found keyboard"
(($(e2e_count debug.log 'Found game device|Can not init Direct input') == 0)) ||
    { grep -E 'game device|Direct input' debug.log >&2; e2e_fail "the system's DirectInput listed a controller or failed"; }
echo "PASS"
