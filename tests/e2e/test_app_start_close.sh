#!/bin/bash
# keymesh.exe starts its main window, and closing the window ends the process with exit code 0.
source "$(dirname "$0")/lib.sh"
e2e_init

e2e_start keymesh keymesh.exe
e2e_wait_window TKeymeshForm Keymesh
e2e_wait_state TKeymeshForm Keymesh visible
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh
rc=$?
[ $rc -eq 0 ] || e2e_fail "keymesh.exe ended with $rc"
[ -f keymesh.xml ] || e2e_fail "closing wrote no keymesh.xml"
echo "PASS"
