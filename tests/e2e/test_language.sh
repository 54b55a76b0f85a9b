#!/bin/bash
# Languages as a user meets them: choosing one on the Settings page relabels the pages, the device
# list, the status bar and the help page at once; the next start comes up in that language; and when
# its file was deleted, Keymesh falls back to the built-in texts and saves an empty language.
source "$(dirname "$0")/lib.sh"
e2e_init

# Lines that the window's common controls show, read from the running program.
tabs() { e2e_wintool tabs TKeymeshForm Keymesh; }
status() { e2e_wintool statusbar TKeymeshForm Keymesh; }
devices() { e2e_wintool listview TKeymeshForm Keymesh; }

# expect_line WHAT LINES LINE: fails unless LINES holds LINE as a whole line.
expect_line() {
    grep -qxF -- "$3" <<<"$2" || e2e_fail "$1: no line '$3' in:
$2"
}

# click_at "X Y": a left click at this screen position.
click_at() {
    local x y
    read -r x y <<<"$1"
    [ -n "$y" ] || e2e_fail "no position to click"
    xdotool mousemove "$x" "$y" click 1 || e2e_fail "xdotool click failed"
}

start_keymesh() {
    e2e_start keymesh keymesh.exe
    e2e_wait_window TKeymeshForm Keymesh
    e2e_wintool ping TKeymeshForm Keymesh "$E2E_TIMEOUT" || e2e_fail "keymesh.exe does not answer"
    e2e_wait_active Keymesh
}

close_keymesh() {
    e2e_close_window TKeymeshForm Keymesh
    e2e_wait_exit keymesh || e2e_fail "keymesh.exe failed"
}

# The language as keymesh.xml stores it ("" when empty or absent).
saved_language() {
    sed -n 's/.*<Language>\(.*\)<\/Language>.*/\1/p' keymesh.xml
}

[ -f lang/Deutsch.lng ] && [ -f lang/English.lng ] || e2e_fail "the dist folder ships no language files"

start_keymesh
expect_line "tabs at start" "$(tabs)" "Devices"
expect_line "status at start" "$(status)" "SimConnect not available"

# Settings page, then the language box: an open drop-down list takes the first letter and Enter.
click_at "$(e2e_wintool tabpoint TKeymeshForm Keymesh Settings)"
click_at "$(e2e_wintool childpoint TKeymeshForm Keymesh ComboBox 0)"
e2e_key D Return

deadline=$((SECONDS + E2E_TIMEOUT))
until grep -qxF "Geräte" <<<"$(tabs)"; do
    ((SECONDS < deadline)) || e2e_fail "the tabs did not change to German:
$(tabs)"
    sleep 0.1
done
shown=$(tabs)
expect_line "German tabs" "$shown" "Einstellungen"
expect_line "German tabs" "$shown" "Fehlerprotokoll"
expect_line "German status bar" "$(status)" "SimConnect nicht verfügbar"
expect_line "German status bar" "$(status)" "SimConnect.dll NICHT GEFUNDEN"
list=$(devices)
expect_line "German device list" "$list" "Name | Typ | System-ID"
grep -q " | Tastatur | " <<<"$list" || e2e_fail "no keyboard row in German: $list"
grep -q " | Maus | " <<<"$list" || e2e_fail "no mouse row in German: $list"
grep -qF "Keymesh – Benutzerhandbuch" <<<"$(e2e_wintool text TKeymeshForm Keymesh)" ||
    e2e_fail "the help page is not the German one"
close_keymesh
e2e_expect_equal "saved language" "Deutsch" "$(saved_language)"

# The next start comes up in German.
start_keymesh
expect_line "tabs after a restart" "$(tabs)" "Geräte"
expect_line "status after a restart" "$(status)" "SimConnect nicht verfügbar"
close_keymesh

# Without its file the language is dropped: built-in texts, and an empty language saved.
rm lang/Deutsch.lng
start_keymesh
expect_line "tabs without the file" "$(tabs)" "Devices"
expect_line "status without the file" "$(status)" "SimConnect not available"
close_keymesh
e2e_expect_equal "saved language without the file" "" "$(saved_language)"
grep -q "<Language" keymesh.xml || e2e_fail "keymesh.xml has no Language element"
echo "e2e.language: passed"
