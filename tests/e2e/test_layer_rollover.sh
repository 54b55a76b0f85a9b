#!/bin/bash
# keymesh.exe with layer keys on Wine's keyboard, typing into the key log: a key pressed before its
# layer changes keeps the answer its press got, so the key log sees the release of every press it saw
# (c only in layer Fn, f3 toggle:Fn: c down, f3, c up; and v's "up" macro in Fn with h hold:Fn); and a
# hold ends with its key's release however many keys came meanwhile (32 presses of a withheld key
# during h's hold).
source "$(dirname "$0")/lib.sh"
e2e_init

e2e_device_ids
# macro NAME KEYCODE DIRECTION ACTION EXTRA: a macro on the keyboard "Pad"; EXTRA is further elements.
macro() {
    echo "<Macro><Device>Pad</Device><Name>$1</Name><KeyCode>$2</KeyCode><Direction>$3</Direction>"
    echo "<Action>$4</Action>$5</Macro>"
}
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<Config><General></General>"
    echo "<Devices><Keyboard><Name>Pad</Name><SystemID>$(e2e_xml_text "$E2E_KEYBOARD_ID")</SystemID></Keyboard></Devices>"
    echo "<Macros>"
    macro Toggle 114 down LAYER "<LayerCommand>toggle:Fn</LayerCommand>"
    macro Shift 72 down LAYER "<LayerCommand>hold:Fn</LayerCommand>"
    macro FnC 67 down SEQ "<Sequence>x</Sequence><Layer>Fn</Layer>"
    macro FnUpV 86 up SEQ "<Sequence>y</Sequence><Layer>Fn</Layer>"
    macro FnA 65 down SEQ "<Sequence>z</Sequence><Layer>Fn</Layer>"
    echo "</Macros></Config>"
} >keymesh.xml || e2e_fail "cannot write keymesh.xml"
e2e_start_typing_setup DEBUG

# --- c pressed in the base layer passes; f3 turns Fn on while c is down: its release passes too.
k0=$(wc -l <keylog.txt)
xdotool keydown c
e2e_wait_count keylog.txt '^KEYDOWN 67$' 1
e2e_key F3
xdotool keyup c
e2e_type b
e2e_wait_count keylog.txt '^KEYUP 66$' 1
# (The X server may repeat c's press while it is held.)
e2e_expect_equal "the key log's last line of c, after f3" "KEYUP 67" \
    "$(awk -v n="$k0" 'NR > n && $2 == 67 && ($1 == "KEYDOWN" || $1 == "KEYUP") { last = $1 " " $2 } END { print last }' keylog.txt)"
# Fn is on: c now fires its macro, and f3 turns Fn off again.
e2e_type c
e2e_wait_count keylog.txt '^CHAR 120$' 1
e2e_key F3

# --- v's "up" macro belongs to Fn: v pressed in the base layer, released while h holds Fn.
k0=$(wc -l <keylog.txt)
xdotool keydown v
e2e_wait_count keylog.txt '^KEYDOWN 86$' 1
xdotool keydown h
xdotool keyup v
xdotool keyup h
e2e_type b
e2e_wait_count keylog.txt '^KEYUP 66$' 2
(($(e2e_count keylog.txt '^KEYUP 86$') == 1)) || e2e_fail "the key log never saw v's release"

# --- 32 presses of a, each withheld and firing FnA, while h is held; after h's release a is a again.
k0=$(wc -l <keylog.txt) c0=$(e2e_count keylog.txt '^CHAR 122$')
xdotool keydown h
for _ in $(seq 32); do
    e2e_type a 10
done
e2e_wait_count keylog.txt '^CHAR 122$' $((c0 + 32))
xdotool keyup h
e2e_type ab
e2e_wait_count keylog.txt '^KEYUP 66$' 3
e2e_expect_equal "32 a with h held, then a and b" "$(printf 'z%.0s' $(seq 32))ab" "$(e2e_chars_after keylog.txt "$k0")"
(($(e2e_count keylog.txt '^(KEYDOWN|KEYUP) (72|114)$') == 0)) || e2e_fail "a layer key reached the window"

e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
echo "PASS"
