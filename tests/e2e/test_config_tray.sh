#!/bin/bash
# The tray and minimize settings of keymesh.xml as a user meets them: a start hidden in the tray, a
# minimize into the tray and a click on the tray icon back, a start minimized; and a second start
# that finds the first copy in each of these states. Wine without a system tray shows the icons in
# a small window of its own ("Wine System Tray"), where the test clicks the icon.
source "$(dirname "$0")/lib.sh"
e2e_init

# settings TRAY START: a configuration with just these two settings.
settings() {
    printf '<Config><General><MinimizeToTray>%s</MinimizeToTray><StartMinimized>%s</StartMinimized></General></Config>' \
        "$1" "$2" >keymesh.xml
}

# Waits until keymesh.exe reads its message queue: its start-up, which decides whether the window is
# shown, is over.
wait_started() {
    e2e_wait_window TKeymeshForm '*'
    e2e_wintool ping TKeymeshForm '*' "$E2E_TIMEOUT" || e2e_fail "keymesh.exe does not answer"
}

minimize() {
    xdotool windowminimize "$(e2e_x_window Keymesh)" || e2e_fail "cannot minimize the window"
}

click_tray_icon() {
    local tray
    tray=$(timeout "$E2E_TIMEOUT" xdotool search --sync --onlyvisible --name '^Wine System Tray$' | head -n1)
    [ -n "$tray" ] || e2e_fail "no tray icon is shown"
    xdotool mousemove --window "$tray" 10 10 click 1 || e2e_fail "cannot click the tray icon"
}

# A second copy ends at once with 0 and brings the first one back: visible and titled Keymesh again.
second_start() {
    e2e_start second keymesh.exe
    e2e_wait_exit second
    rc=$?
    e2e_expect_equal "exit code of the second copy ($1)" 0 "$rc"
    e2e_running keymesh || e2e_fail "the first copy ended too ($1)"
    e2e_wait_state TKeymeshForm Keymesh visible
}

close_keymesh() {
    e2e_close_window TKeymeshForm '*'
    e2e_wait_exit keymesh
    rc=$?
    e2e_expect_equal "exit code ($1)" 0 "$rc"
}

# --- StartMinimized with MinimizeToTray: never shown, only the tray icon; a close still works and
# keeps both settings.
settings 1 1
e2e_start keymesh keymesh.exe
wait_started
e2e_expect_equal "window at a start into the tray" hidden "$(e2e_window_state TKeymeshForm '*')"
timeout "$E2E_TIMEOUT" xdotool search --sync --onlyvisible --name '^Wine System Tray$' >/dev/null ||
    e2e_fail "no tray icon at a start into the tray"
close_keymesh "closed from the tray"
grep -q '<MinimizeToTray>1</MinimizeToTray>' keymesh.xml && grep -q '<StartMinimized>1</StartMinimized>' keymesh.xml ||
    e2e_fail "the settings were not written back"

# --- The same start, then the tray icon shows the window; minimizing hides it again, every time.
e2e_start keymesh keymesh.exe
wait_started
click_tray_icon
e2e_wait_state TKeymeshForm Keymesh visible
minimize
e2e_wait_state TKeymeshForm '*' hidden
click_tray_icon
e2e_wait_state TKeymeshForm Keymesh visible
minimize
e2e_wait_state TKeymeshForm '*' hidden
second_start "hidden in the tray"
minimize
e2e_wait_state TKeymeshForm '*' hidden
close_keymesh "minimized to the tray"

# --- Without the tray: a start minimized; a second start restores the window.
settings 0 1
e2e_start keymesh keymesh.exe
wait_started
e2e_expect_equal "window at a minimized start" minimized "$(e2e_window_state TKeymeshForm '*')"
xdotool search --onlyvisible --name '^Wine System Tray$' >/dev/null && e2e_fail "a tray icon without MinimizeToTray"
second_start "minimized"
minimize
e2e_wait_state TKeymeshForm '*' minimized
second_start "minimized by the user"
close_keymesh "without the tray"
echo "PASS"
