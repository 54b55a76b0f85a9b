#!/bin/bash
# Scanning a game button in keymesh.exe opens the Button trigger dialog with a row for every button of
# the controller (the stand-in dinput8.dll offers one with 12 buttons), each with a down and an up
# choice. The row chosen with OK is the macro's trigger in the saved file; Cancel leaves the macro's
# trigger as it was.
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
    e2e_wintool text TGameForm "Button trigger"
}
# scan_button INDEX: scans the controller's button INDEX (0-based) for the selected macro and waits
# for the dialog.
scan_button() {
    e2e_click_on TKeymeshForm Keymesh Scan
    e2e_wait_shows TKeymeshForm Keymesh text '^Press a key or perform mouse event$' "the scan does not start"
    pads "pad 1 12 Test Stick" "button 1 $1 128"
    e2e_wait_window TGameForm "Button trigger"
    e2e_wait_state TGameForm "Button trigger" visible
    pads "pad 1 12 Test Stick"
}
# The flattened Flaps macro of the saved file, from its name to its end.
saved_flaps() {
    e2e_xml_flat keymesh.xml | grep -o '<Name>Flaps</Name>.*' | sed 's|</Macro>.*||'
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
# The third button (index 2) pressed.
scan_button 2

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

# --- Row 5 "up" and OK: the macro's trigger, kept in the file when Keymesh closes. A closed dialog is
# hidden, not destroyed: Keymesh shows the same window at the next scan.
e2e_click_on TGameForm "Button trigger" up 5
e2e_click_on TGameForm "Button trigger" OK
e2e_wait_state TGameForm "Button trigger" hidden
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
flaps=$(saved_flaps)
grep -qF "<ButtonIndex>5</ButtonIndex>" <<<"$flaps" || e2e_fail "not button 5 in the file: $flaps"
grep -qF "<Direction>up</Direction>" <<<"$flaps" || e2e_fail "not 'up' in the file: $flaps"

# --- Another scan, another row, then Cancel: the macro keeps button 5 up.
e2e_start again keymesh.exe
e2e_wait_window TKeymeshForm Keymesh
e2e_wait_active Keymesh
# The list takes the focus with a click, then Home selects Flaps; a key that comes before Wine has
# given the window the focus is lost, so the two are repeated until Flaps is selected.
deadline=$((SECONDS + E2E_TIMEOUT))
until [ "$(e2e_wintool listbox TKeymeshForm Keymesh)" == "* Flaps" ]; do
    ((SECONDS < deadline)) || e2e_fail "Flaps is not selected: $(e2e_wintool listbox TKeymeshForm Keymesh)"
    read -r x y <<<"$(e2e_wintool childpoint TKeymeshForm Keymesh ListBox 0)"
    xdotool mousemove --sync "$x" "$y" click 1 || e2e_fail "xdotool click failed"
    e2e_key Home
    sleep 0.3
done
scan_button 7
e2e_click_on TGameForm "Button trigger" down 2
e2e_click_on TGameForm "Button trigger" Cancel
e2e_wait_state TGameForm "Button trigger" hidden
e2e_wintool text TKeymeshForm Keymesh | grep -qxF "Button 5 up" ||
    e2e_fail "the editor does not show button 5 up after Cancel: $(e2e_wintool text TKeymeshForm Keymesh)"
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit again || e2e_fail "keymesh.exe ended with an error"
e2e_expect_equal "Flaps after Cancel" "$flaps" "$(saved_flaps)"

echo "PASS"
