#!/bin/bash
# The scan warning speaks the chosen language: a key that another macro uses brings up the warning with
# the language's title, message and Abort, Retry and Ignore captions; Abort keeps both macros as they were.
source "$(dirname "$0")/lib.sh"
e2e_init

e2e_device_ids
e2e_keymesh_config "<Language>Deutsch</Language>" "Gear|71|down|SEQ|x" "Flaps|72|down|SEQ|y"
e2e_start keymesh keymesh.exe
e2e_wait_window TKeymeshForm Keymesh
e2e_wintool ping TKeymeshForm Keymesh "$E2E_TIMEOUT" || e2e_fail "keymesh.exe does not answer"
e2e_wait_active Keymesh

e2e_click_on TKeymeshForm Keymesh Makros
read -r x y <<<"$(e2e_wintool childpoint TKeymeshForm Keymesh ListBox 0)"
xdotool mousemove --sync "$x" "$y" click 1 || e2e_fail "xdotool click failed"
e2e_key Home Down
e2e_wait_macro_list "Gear|* Flaps"
e2e_click_on TKeymeshForm Keymesh Erfassen
sleep 0.5
e2e_key g
e2e_wait_window '*' Warnung
# The box gets its title before its controls: wait for the last button.
e2e_wait_shows '*' Warnung text '^&Ignorieren$' "the warning shows no buttons"
box=$(e2e_wintool text '*' Warnung)
grep -qF "Gear" <<<"$box" || e2e_fail "the warning does not name the macro: $box"
for caption in '&Abbrechen' '&Wiederholen' '&Ignorieren'; do
    grep -qxF "$caption" <<<"$box" || e2e_fail "no button $caption: $box"
done
e2e_click_on '*' Warnung Abbrechen
e2e_wait_window_gone '*' Warnung

e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
xml=$(e2e_xml_flat keymesh.xml)
grep -qF "<Name>Gear</Name><KeyCode>71</KeyCode>" <<<"$xml" || e2e_fail "Gear lost its key: $xml"
grep -qF "<Name>Flaps</Name><KeyCode>72</KeyCode>" <<<"$xml" || e2e_fail "Flaps changed its key: $xml"
echo PASS
