#!/bin/bash
# Saving the configuration and keeping a damaged one never write through a link: with links planted
# under keymesh.xml.bad and the old temporary name keymesh.xml.tmp, the files they point to stay as
# they were; the copy and the saved file take the links' place.
source "$(dirname "$0")/lib.sh"
e2e_init

echo "someone else's file" >victim-bad.txt
echo "another file of someone else" >victim-tmp.txt
cp victim-bad.txt victim-bad.orig
cp victim-tmp.txt victim-tmp.orig
ln -s "$E2E_WORK/victim-bad.txt" keymesh.xml.bad
ln -s "$E2E_WORK/victim-tmp.txt" keymesh.xml.tmp
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Config><Macros><Macro><Name>Cut' >damaged.xml
cp damaged.xml keymesh.xml

e2e_start keymesh keymesh.exe
e2e_wait_window '#32770' 'Keymesh for FS'
e2e_close_window '#32770' 'Keymesh for FS'
e2e_wait_state TKeymeshForm Keymesh visible
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"

cmp -s victim-bad.txt victim-bad.orig || e2e_fail "the copy of the damaged file was written through keymesh.xml.bad"
cmp -s victim-tmp.txt victim-tmp.orig || e2e_fail "the save was written through keymesh.xml.tmp"
[ ! -L keymesh.xml.bad ] && cmp -s damaged.xml keymesh.xml.bad || e2e_fail "keymesh.xml.bad is not a copy of the damaged file"
[ ! -L keymesh.xml ] && grep -q '^</Config>' keymesh.xml || e2e_fail "keymesh.xml is not a complete file of its own"
[ "$(readlink keymesh.xml.tmp)" == "$E2E_WORK/victim-tmp.txt" ] || e2e_fail "the link keymesh.xml.tmp was touched"
leftovers=$(find . -maxdepth 1 -name 'keymesh.xml.*.tmp')
[ -z "$leftovers" ] || e2e_fail "temporary files left behind: $leftovers"
echo "PASS"
