#!/bin/bash
# An error that a macro's action raises (a key sequence with a repeat count that is no number) reaches
# the message loop: the error box shows its text, and Keymesh carries on working.
source "$(dirname "$0")/lib.sh"
e2e_init

e2e_device_ids
e2e_keymesh_config "" "Broken|81|down|SEQ|{TAB x}" "Fine|74|down|SEQ|ok"
e2e_start_typing_setup

e2e_type q
e2e_wait_window '#32770' '*'
message=$(e2e_wintool text '#32770' '*')
case $message in
*"'X' is not a valid integer value"*) ;;
*) e2e_fail "the error box says: $message" ;;
esac
e2e_close_window '#32770' '*'
e2e_wait_window_gone '#32770' '*'

# The program goes on: the next macro still fires, and nothing of q or the tab reached the window.
e2e_focus KeyLog keylog.txt
e2e_type j
e2e_wait_count keylog.txt '^CHAR 107$' 1
(($(e2e_count keylog.txt ' 81$|^CHAR 113$|^KEYDOWN 9$') == 0)) || e2e_fail "the broken macro's key or tab arrived"
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
echo PASS
