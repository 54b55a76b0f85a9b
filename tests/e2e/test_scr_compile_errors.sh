#!/bin/bash
# A macro script with a syntax error at start-up: the compile-errors box lists every script macro and
# the error; the other macro still runs once the box is closed.
source "$(dirname "$0")/lib.sh"
e2e_init

e2e_device_ids
e2e_keymesh_config "" 'Broken|81|down|SCR|If Then' 'Works|74|down|SCR|SendKeys "ok"'
e2e_start_typing_setup_boxed() {
    e2e_start keylog keylog.exe KeyLog keylog.txt
    e2e_wait_window KeymeshKeyLog KeyLog
    e2e_start keymesh keymesh.exe
}
e2e_start_typing_setup_boxed
e2e_wait_window '#32770' '*'
message=$(e2e_wintool text '#32770' '*')
for part in "There were errors during compilation." "Compilation log:" "Compiling macro Broken..." \
    "Compiling macro Works..." "Error during compilation: "; do
    [[ $message == *"$part"* ]] || e2e_fail "the box lacks '$part': $message"
done
e2e_close_window '#32770' '*'
e2e_wait_window TKeymeshForm Keymesh
e2e_wait_active Keymesh
e2e_focus KeyLog keylog.txt
e2e_type j
e2e_wait_count keylog.txt '^CHAR ' 2
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
echo PASS
