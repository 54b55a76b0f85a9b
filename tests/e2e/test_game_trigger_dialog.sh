#!/bin/bash
# Scanning a game button in keymesh.exe opens the Button trigger dialog with a row for every button of
# the controller (the stand-in dinput8.dll offers one with 12 buttons), each with a down and an up
# choice. The program is ended by the clean-up with the dialog open.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/lib.sh"
e2e_init
e2e_copy "$KEYMESH_BIN/peers/dinput8.dll"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}dinput8=n,b"

pads() {
    printf '%s\n' "$@" >gamepads.tmp && mv gamepads.tmp gamepads.txt || e2e_fail "cannot write gamepads.txt"
}
# The texts of the dialog's controls, one a line.
dialog_texts() {
    e2e_wintool text '*' "Button trigger"
}

pads "pad 1 12 Test Stick"
cat >keymesh.xml <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Config><General><GameTick>20</GameTick></General></Config>
XML
e2e_start keymesh keymesh.exe
e2e_wait_window TKeymeshForm Keymesh
e2e_wait_active Keymesh
e2e_wait_macro_list ""

e2e_click_on TKeymeshForm Keymesh New
e2e_wait_macro_list "* New Macro"
e2e_type Flaps
e2e_wait_macro_list "* Flaps"
e2e_click_on TKeymeshForm Keymesh Scan
deadline=$((SECONDS + E2E_TIMEOUT))
until e2e_wintool text TKeymeshForm Keymesh | grep -qxF "Press a key or perform mouse event"; do
    ((SECONDS < deadline)) || e2e_fail "the scan does not start"
    sleep 0.1
done
# The third button (index 2) pressed.
pads "pad 1 12 Test Stick" "button 1 2 128"
e2e_wait_window '*' "Button trigger"
pads "pad 1 12 Test Stick"

texts=$(dialog_texts)
for n in $(seq 1 12); do
    grep -qxF "Button $n" <<<"$texts" || e2e_fail "no row 'Button $n' in the dialog: $texts"
done
e2e_expect_equal "down choices" 12 "$(grep -cxF down <<<"$texts")"
e2e_expect_equal "up choices" 12 "$(grep -cxF up <<<"$texts")"
grep -qxF "Test Stick" <<<"$texts" || e2e_fail "the dialog does not name the controller: $texts"
# E2E_SCREENSHOT=FILE.png keeps a picture of the open dialog.
if [ -n "${E2E_SCREENSHOT:-}" ]; then
    "$E2E_SOURCE/../../scripts/screenshot" "$E2E_SCREENSHOT" || e2e_fail "no screenshot"
fi

echo "PASS"
