#!/bin/bash
# A log-off or shut-down: Windows sends WM_QUERYENDSESSION and WM_ENDSESSION and may end the process as
# soon as the second is answered. By then Keymesh has run its whole close without asking anything: the
# legacy INI is converted to keymesh.xml with the device name and the macro, and debug.log is written.
source "$(dirname "$0")/lib.sh"
e2e_init
e2e_device_ids

{
    printf '[Keyboard.0]\r\nSystemID=%s\r\nName=Pad\r\n\r\n' "$E2E_KEYBOARD_ID"
    printf '[Macro.0]\r\nKeyboard=Pad\r\nName=Gear\r\nKeyCode=71\r\nDirection=down\r\nAction=SEQ\r\nSequence=g\r\n'
} >keymesh.ini

e2e_start keymesh keymesh.exe DEBUG
e2e_wait_state TKeymeshForm Keymesh visible
[ "$(e2e_wintool endsession TKeymeshForm Keymesh)" = agreed ] || e2e_fail "the session end was refused"
# The system would end the process now; nothing may be left for later.
kill -KILL "${E2E_PIDS[keymesh]}" 2>/dev/null
[ -f keymesh.xml ] || e2e_fail "no keymesh.xml after the session end"
e2e_xml_flat keymesh.xml |
    grep -qF "<Keyboard><Name>Pad</Name><SystemID>$(e2e_xml_text "$E2E_KEYBOARD_ID")</SystemID></Keyboard>" ||
    { cat keymesh.xml >&2; e2e_fail "keymesh.xml does not name the keyboard Pad"; }
e2e_xml_flat keymesh.xml | grep -qF "<Device>Pad</Device><Name>Gear</Name>" ||
    { cat keymesh.xml >&2; e2e_fail "keymesh.xml lacks the macro"; }
grep -q 'Hook SET' debug.log 2>/dev/null || { e2e_show_tail debug.log; e2e_fail "no debug.log from the session end"; }

# Left alone, the process ends by itself, with no message box in the way.
e2e_wait_window_gone TKeymeshForm Keymesh
rm -f keymesh.xml debug.log
e2e_start keymesh keymesh.exe DEBUG
e2e_wait_state TKeymeshForm Keymesh visible
[ "$(e2e_wintool endsession TKeymeshForm Keymesh)" = agreed ] || e2e_fail "the second session end was refused"
e2e_wait_exit keymesh || e2e_fail "keymesh.exe did not end cleanly after the session end"
[ -f keymesh.xml ] && [ -f debug.log ] || e2e_fail "the second session end wrote no files"
echo "PASS"
