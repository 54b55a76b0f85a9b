#!/bin/bash
# An SCR macro whose script loops calling Keymesh past its time-out is stopped: the error box names
# the time-out, and Keymesh goes on answering and firing macros.
source "$(dirname "$0")/lib.sh"
e2e_init

e2e_device_ids
e2e_keymesh_config "<ScriptTimeout>1</ScriptTimeout>" 'Loop|81|down|SCR|Do : Sleep 20 : Loop' 'Fine|74|down|SEQ|ok'
e2e_start_typing_setup

start=${EPOCHREALTIME/./}
e2e_type q
e2e_wait_window '#32770' '*' 20
took=$(((${EPOCHREALTIME/./} - start) / 1000))
e2e_note "a looping script with a time-out of 1 s was stopped after $took ms"
((took < 8000)) || e2e_fail "the loop ran for $took ms"
message=$(e2e_wintool text '#32770' '*')
case $message in
*"time-out of 1 s"*) ;;
*) e2e_fail "the error box says: $message" ;;
esac
e2e_close_window '#32770' '*'
e2e_wait_window_gone '#32770' '*'

e2e_wintool ping TKeymeshForm Keymesh 5 || e2e_fail "Keymesh does not answer after the time-out"
e2e_focus KeyLog keylog.txt
e2e_type j
e2e_wait_count keylog.txt '^CHAR 107$' 1
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
echo PASS
