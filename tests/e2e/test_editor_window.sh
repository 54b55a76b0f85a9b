#!/bin/bash
# A person configures Keymesh in its window, with the mouse and the keyboard only: New, a name, Scan and a
# key, a key sequence; the key then types the sequence into another window. A second macro scanning
# the same key gets the warning, and Ignore moves the trigger; Find selects the macro of a pressed key;
# a mouse-button scan opens the mouse dialog, which the same mouse can click even while its button is a
# trigger; Delete removes a macro; after the close keymesh.xml holds exactly what was made.
source "$(dirname "$0")/lib.sh"
e2e_init

# The texts of every control of the main window, one a line.
window_texts() {
    e2e_wintool text TKeymeshForm Keymesh
}
# Waits until the main window shows TEXT in one of its controls.
wait_text() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until window_texts | grep -qxF -- "$1"; do
        ((SECONDS < deadline)) || { window_texts >&2; e2e_fail "the window does not show '$1'"; }
        sleep 0.1
    done
}
# The splash panel shows while a scan waits for its input.
wait_splash() {
    wait_text "Press a key or perform mouse event"
}
focus_keymesh() {
    e2e_focus Keymesh
    e2e_wait_active Keymesh
}

e2e_start keylog keylog.exe KeyLog keylog.txt
e2e_wait_window KeymeshKeyLog KeyLog
e2e_start keymesh keymesh.exe
e2e_wait_window TKeymeshForm Keymesh
e2e_wait_active Keymesh
# The last panel shows the keystroke buffer, empty at the start.
e2e_expect_equal "status bar" "SimConnect not available|Scripts compiled|SimConnect.dll NOT FOUND|keymesh.xml|" \
    "$(e2e_wintool statusbar TKeymeshForm Keymesh | paste -sd '|')"
e2e_wait_macro_list ""

# --- New puts the focus in the name with the whole text selected: typing replaces it.
e2e_click_on TKeymeshForm Keymesh New
e2e_wait_macro_list "* New Macro"
e2e_type Gear
e2e_wait_macro_list "* Gear"
e2e_click_on TKeymeshForm Keymesh Scan
wait_splash
e2e_key g
wait_text "71  (g)"
wait_text "Kbd1"
e2e_click_on TKeymeshForm Keymesh "send keyboard sequence"
e2e_key Tab
e2e_type xyz

e2e_focus KeyLog keylog.txt
k0=$(wc -l <keylog.txt) c0=$(e2e_count keylog.txt '^CHAR ')
e2e_type agb 100
e2e_wait_count keylog.txt '^CHAR ' $((c0 + 5))
e2e_expect_equal "typed a, g, b" "axyzb" "$(e2e_chars_after keylog.txt "$k0")"

# --- A second macro on the same key: the warning, and Ignore moves the trigger.
focus_keymesh
e2e_click_on TKeymeshForm Keymesh New
e2e_type Second
e2e_click_on TKeymeshForm Keymesh Scan
wait_splash
e2e_key g
e2e_wait_window '*' Warning
# The box gets its title before its controls: wait for the last button.
e2e_wait_shows '*' Warning text '^&Ignore$' "the warning shows no buttons"
box=$(e2e_wintool text '*' Warning)
grep -qF "This key is already used for macro Gear." <<<"$box" || e2e_fail "warning text: $box"
# Each button has its access key.
for caption in '&Abort' '&Retry' '&Ignore'; do
    grep -qxF "$caption" <<<"$box" || e2e_fail "no $caption button: $box"
done
e2e_click_on '*' Warning Ignore
e2e_wait_window_gone '*' Warning
e2e_wait_macro_list "Gear|* Second"
wait_text "71  (g)"

# --- Find: select Gear with the keyboard, then Find and g select Second again.
e2e_click_on TKeymeshForm Keymesh Find
wait_splash
e2e_key g
e2e_wait_macro_list "Gear|* Second"
e2e_key Up
e2e_wait_macro_list "* Gear|Second"
e2e_click_on TKeymeshForm Keymesh Find
wait_splash
e2e_key g
e2e_wait_macro_list "Gear|* Second"

# --- A mouse scan: the right button opens the mouse dialog, where the left button's press is chosen.
e2e_click_on TKeymeshForm Keymesh New
e2e_type Click
e2e_click_on TKeymeshForm Keymesh Scan
wait_splash
xdotool click 3
e2e_wait_window TMouseForm "Mouse trigger"
e2e_click_on TMouseForm "Mouse trigger" Down 2
e2e_click_on TMouseForm "Mouse trigger" OK
e2e_wait_state TMouseForm "Mouse trigger" hidden
wait_text "Left button down"
# Now the left button is a trigger and withheld everywhere, except on an open trigger dialog. The focus
# is back on Scan: Space starts the next scan, and the left button clicks the dialog.
e2e_key space
wait_splash
xdotool click 3
e2e_wait_state TMouseForm "Mouse trigger" visible
e2e_click_on TMouseForm "Mouse trigger" Up 2
e2e_click_on TMouseForm "Mouse trigger" OK
e2e_wait_state TMouseForm "Mouse trigger" hidden
wait_text "Left button up"
e2e_wait_macro_list "Gear|Second|* Click"
# Delete with its Alt key, as the left button is still a trigger.
e2e_key alt+d
e2e_wait_macro_list "Gear|Second"

e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
xml=$(e2e_xml_flat keymesh.xml)
macros=${xml#*<Macros>}
macros=${macros%</Macros>*}
e2e_expect_equal "macros saved" 2 "$(grep -o '<Macro>' <<<"$macros" | wc -l)"
gear=${macros%%</Macro>*}
second=${macros#*</Macro>}
for part in "<Name>Gear</Name>" "<Action>SEQ</Action>" "<Sequence>xyz</Sequence>"; do
    grep -qF -- "$part" <<<"$gear" || e2e_fail "Gear lacks $part: $gear"
done
grep -qF -- "<KeyCode>" <<<"$gear" && e2e_fail "Gear kept its trigger: $gear"
grep -qF -- "<Device>Kbd1</Device>" <<<"$gear" && e2e_fail "Gear kept its device: $gear"
for part in "<Name>Second</Name>" "<Device>Kbd1</Device>" "<KeyCode>71</KeyCode>" "<Direction>down</Direction>"; do
    grep -qF -- "$part" <<<"$second" || e2e_fail "Second lacks $part: $second"
done
echo "PASS"
