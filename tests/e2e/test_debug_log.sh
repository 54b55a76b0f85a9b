#!/bin/bash
# With DEBUG the diagnostic log lands in the current directory at exit, its first line a warning that it
# holds what was typed; without it no file is written.
source "$(dirname "$0")/lib.sh"
e2e_init

e2e_start plain keymesh.exe
e2e_wait_window TKeymeshForm Keymesh
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit plain || e2e_fail "plain run failed"
[ ! -e debug.log ] || e2e_fail "a run without DEBUG wrote debug.log"
[ ! -e debug_full.log ] || e2e_fail "a run without DEBUG wrote debug_full.log"

e2e_start logged keymesh.exe debug
e2e_wait_window TKeymeshForm Keymesh
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit logged || e2e_fail "DEBUG run failed"
[ -f debug.log ] || e2e_fail "a run with DEBUG wrote no debug.log"
head -n1 debug.log | grep -q '^WARNING: this diagnostic log holds what was typed in every program' ||
    e2e_fail "debug.log does not begin with the warning: $(head -n1 debug.log)"
grep -qE '^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} \(-?[0-9]+\): Hook SET'$'\r''$' debug.log ||
    { e2e_show_tail debug.log; e2e_fail "debug.log has no 'Hook SET' line in the log format"; }
grep -q 'Found keyboard: ' debug.log || e2e_fail "debug.log does not list the keyboard"
echo "PASS"
