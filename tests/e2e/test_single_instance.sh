#!/bin/bash
# A second start brings the first window to the front and ends with 0, touching no file; the first
# copy keeps running.
source "$(dirname "$0")/lib.sh"
e2e_init

e2e_start first keymesh.exe
e2e_wait_window TKeymeshForm Keymesh
e2e_close_window TKeymeshForm Keymesh # leaves a keymesh.xml of the first copy's own
e2e_wait_exit first || e2e_fail "first run failed"

e2e_start first keymesh.exe
e2e_wait_window TKeymeshForm Keymesh
before=$(stat -c %Y.%s keymesh.xml)
e2e_start second keymesh.exe DEBUG
e2e_wait_exit second 20
rc=$?
[ $rc -eq 0 ] || e2e_fail "the second copy ended with $rc"
e2e_running first || e2e_fail "the first copy ended too"
[ "$(stat -c %Y.%s keymesh.xml)" = "$before" ] || e2e_fail "the second copy touched keymesh.xml"
[ ! -f debug.log ] || e2e_fail "the second copy wrote debug.log"
e2e_wait_state TKeymeshForm Keymesh visible

e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit first
echo "PASS"
