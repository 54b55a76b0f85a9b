#!/bin/bash
# The window by keyboard alone, with real keys: Alt+F finds the macro of the next key (not of F's own
# release), Enter on the focused Scan button scans the next key (not Enter's release), Ctrl+PageUp opens
# the Devices page, Tab reaches its list and F2 renames the selected device.
source "$(dirname "$0")/lib.sh"
e2e_init
e2e_device_ids
e2e_keymesh_config "" "Alpha|76|down|SEQ|a" "Gear|71|down|SEQ|g"

e2e_start keymesh keymesh.exe
e2e_wait_window TKeymeshForm Keymesh
e2e_wintool ping TKeymeshForm Keymesh "$E2E_TIMEOUT" || e2e_fail "keymesh.exe does not answer"
e2e_wait_active Keymesh
e2e_wait_macro_list "Alpha|Gear"

# wait_shown TEXT: waits until a visible control of the main window shows TEXT.
wait_shown() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until e2e_wintool where TKeymeshForm Keymesh "$1" >/dev/null; do
        ((SECONDS < deadline)) || e2e_fail "nothing shows '$1':
$(e2e_wintool text TKeymeshForm Keymesh)"
        sleep 0.05
    done
}

# Find: the release of F and Alt must leave the find running; G then selects Gear.
e2e_key alt+f
wait_shown "Press a key or perform mouse event"
e2e_key g
e2e_wait_macro_list "Alpha|* Gear"

# The list has the focus after a find: Tab, Tab reaches Scan; Enter starts the scan and K ends it.
e2e_key Tab Tab Return
wait_shown "Press a key or perform mouse event"
e2e_key k
e2e_wait_shows TKeymeshForm Keymesh text '^75  (k)$' "the scan did not take K"

# Devices by keyboard: Ctrl+PageUp, Tab into the list, Home selects the first row, F2 renames it.
e2e_key ctrl+Prior Tab Home F2
wait_shown Pad # the row's editor
e2e_type Box
e2e_key Return
e2e_wait_shows TKeymeshForm Keymesh listview '^Box | ' "F2 did not rename the device"

e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe failed"
flat=$(e2e_xml_flat keymesh.xml)
grep -qF "<Name>Gear</Name><KeyCode>75</KeyCode>" <<<"$flat" || e2e_fail "Gear's trigger was not saved as K: $flat"
