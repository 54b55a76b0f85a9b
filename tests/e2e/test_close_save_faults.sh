#!/bin/bash
# The save at the close when the file cannot be replaced: held open without sharing by another program,
# or marked read-only. Each time a box names the file, the old file stays as it was, byte for byte, and
# no temporary file is left beside it. (The folder itself cannot be made read-only here: the tests run
# as root, for whom the folder's permissions do not apply.)
source "$(dirname "$0")/lib.sh"
e2e_init
e2e_device_ids
e2e_keymesh_config "" "Gear|71|down|SEQ|g"
cp keymesh.xml original.xml

# close_with_failed_save WHAT: starts Keymesh, closes it and expects the box about the failed save.
close_with_failed_save() {
    e2e_close_window TKeymeshForm Keymesh
    # By its title: Wine keeps a dialog of its own without texts that "*" may find first.
    e2e_wait_window '#32770' 'Keymesh for FS'
    # The box's window exists a moment before its texts do: poll for the message.
    local message deadline=$((SECONDS + E2E_TIMEOUT))
    until message=$(e2e_wintool text '#32770' 'Keymesh for FS') && [[ $message == *"could not be saved"*keymesh.xml* ]]; do
        ((SECONDS < deadline)) || e2e_fail "$1: the box says: $message"
        sleep 0.2
    done
    e2e_close_window '#32770' 'Keymesh for FS'
    e2e_wait_exit keymesh || e2e_fail "$1: keymesh.exe ended with an error"
    cmp -s original.xml keymesh.xml || e2e_fail "$1: keymesh.xml changed"
    local leftovers
    leftovers=$(ls -A | grep -E '^keymesh\.xml.' | grep -vxE 'keymesh\.xml\.locked')
    [ -z "$leftovers" ] || e2e_fail "$1: left beside the file: $leftovers"
}

# --- Held open without sharing, from after the start to after the close.
e2e_start keymesh keymesh.exe
# Shown once its start is done: the window exists before the configuration is read, and a lock taken
# then makes the read fail instead of the save.
e2e_wait_state TKeymeshForm Keymesh visible
e2e_start lock filelock.exe keymesh.xml
deadline=$((SECONDS + E2E_TIMEOUT))
until [ -e keymesh.xml.locked ]; do
    ((SECONDS < deadline)) || e2e_fail "filelock.exe did not take keymesh.xml"
    sleep 0.05
done
close_with_failed_save "held by another program"
kill "${E2E_PIDS[lock]}" 2>/dev/null
e2e_wait_exit lock
rm -f keymesh.xml.locked

# --- Marked read-only (Wine shows a file without write permission as read-only).
e2e_note "held by another program: passed"
chmod a-w keymesh.xml
e2e_start keymesh keymesh.exe
e2e_wait_state TKeymeshForm Keymesh visible
close_with_failed_save "read-only"
chmod u+w keymesh.xml
echo "PASS"
