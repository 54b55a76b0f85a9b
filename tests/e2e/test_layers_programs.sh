#!/bin/bash
# keymesh.exe with program lists and layers on Wine's keyboard, typing into two key-log windows whose
# programs have different executable names: a key of one program's macro fires and is withheld only
# while that program is in front and passes in the other; a key held with hold:Fn changes what a second
# key types while it is held and not after; toggle:Fn likewise, until it is pressed again. The layer
# keys themselves never reach the window.
source "$(dirname "$0")/lib.sh"
e2e_init

# The characters of the CHAR lines of FILE after its first N lines.
chars_after() {
    awk -v n="$2" 'NR > n && $1 == "CHAR" { printf "%c", $2 }' "$1"
}

e2e_device_ids
cp keylog.exe simlog.exe || e2e_fail "cannot copy keylog.exe"
# macro NAME KEYCODE ACTION EXTRA: a down macro on the keyboard "Pad"; EXTRA is further raw elements.
macro() {
    echo "<Macro><Device>Pad</Device><Name>$1</Name><KeyCode>$2</KeyCode><Direction>down</Direction>"
    echo "<Action>$3</Action>$4</Macro>"
}
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<Config><General></General>"
    echo "<Devices><Keyboard><Name>Pad</Name><SystemID>$(e2e_xml_text "$E2E_KEYBOARD_ID")</SystemID></Keyboard></Devices>"
    echo "<Macros>"
    macro SimQ 81 SEQ "<Sequence>s</Sequence><Programs>SIMLOG.exe;other.exe</Programs>"
    macro Shift 72 LAYER "<LayerCommand>hold:Fn</LayerCommand>"
    macro Toggle 84 LAYER "<LayerCommand>toggle:Fn</LayerCommand>"
    macro FnA 65 SEQ "<Sequence>x</Sequence><Layer>Fn</Layer>"
    echo "</Macros></Config>"
} >keymesh.xml || e2e_fail "cannot write keymesh.xml"

e2e_start sim simlog.exe SimLog simlog.txt
e2e_wait_window KeymeshKeyLog SimLog
e2e_start_typing_setup DEBUG

# --- hold:Fn on h: a types x while h is held, and itself after.
k0=$(wc -l <keylog.txt) c0=$(e2e_count keylog.txt '^CHAR ')
xdotool keydown h
e2e_type a
e2e_wait_count keylog.txt '^CHAR ' $((c0 + 1))
xdotool keyup h
e2e_type ab
e2e_wait_count keylog.txt '^KEYUP 66$' 1
e2e_expect_equal "a with h held, then a and b" "xab" "$(chars_after keylog.txt "$k0")"

# --- toggle:Fn on t: on until t is pressed again.
k0=$(wc -l <keylog.txt) c0=$(e2e_count keylog.txt '^CHAR ')
e2e_type ta
e2e_wait_count keylog.txt '^CHAR ' $((c0 + 1))
e2e_type ata
e2e_wait_count keylog.txt '^CHAR ' $((c0 + 3))
e2e_type b
e2e_wait_count keylog.txt '^KEYUP 66$' 2
e2e_expect_equal "t a a t a b" "xxab" "$(chars_after keylog.txt "$k0")"
(($(e2e_count keylog.txt '^(KEYDOWN|KEYUP) (72|84)$') == 0)) || e2e_fail "a layer key reached the window"

# --- q belongs to simlog.exe: withheld and typing s there, passing as q in keylog.exe.
k0=$(wc -l <keylog.txt)
e2e_type qb
e2e_wait_count keylog.txt '^KEYUP 66$' 3
e2e_expect_equal "q and b in keylog.exe" "qb" "$(chars_after keylog.txt "$k0")"
e2e_focus SimLog simlog.txt
s0=$(wc -l <simlog.txt) c0=$(e2e_count simlog.txt '^CHAR ')
# The macro's s is typed from Keymesh while b would pass at once: b waits for it, so that a loaded
# machine cannot turn the order round.
e2e_type q
e2e_wait_count simlog.txt '^CHAR ' $((c0 + 1))
e2e_type b
e2e_wait_file simlog.txt "KEYUP 66"
e2e_expect_equal "q and b in simlog.exe" "sb" "$(chars_after simlog.txt "$s0")"
(($(e2e_count simlog.txt '^(KEYDOWN|KEYUP) 81$') == 0)) || e2e_fail "the trigger q reached simlog.exe"

e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
e2e_expect_equal "firings of SimQ in debug.log" 1 "$(e2e_count debug.log '^.*: Fired macro SimQ.$')"
(($(e2e_count debug.log 'Program in front: simlog.exe') >= 1)) || e2e_fail "the program in front was not noted"
grep -q '<Programs>SIMLOG.exe;other.exe</Programs>' keymesh.xml || e2e_fail "the program list was not saved"
grep -q '<LayerCommand>hold:Fn</LayerCommand>' keymesh.xml || e2e_fail "the layer command was not saved"
echo "PASS"
