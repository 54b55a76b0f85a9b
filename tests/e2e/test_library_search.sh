#!/bin/bash
# keymesh.exe takes SimConnect.dll only from its own folder (or the system folders): a library of that
# name in the folder Keymesh is started from, or in a folder on PATH, is never loaded; the same library
# beside keymesh.exe is.
source "$(dirname "$0")/lib.sh"
e2e_init

# start_from FOLDER: starts keymesh.exe of the working folder with FOLDER as its current folder.
start_from() {
    cd "$1" || e2e_fail "cannot enter $1"
    e2e_start keymesh "$E2E_WORK/keymesh.exe"
    cd "$E2E_WORK" || e2e_fail "cannot enter $E2E_WORK"
    e2e_wait_window TKeymeshForm Keymesh
}

stop_keymesh() {
    e2e_close_window TKeymeshForm Keymesh
    e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
}

mkdir start onpath
cp "$KEYMESH_BIN/SimConnect.dll" start/
cp "$KEYMESH_BIN/SimConnect.dll" onpath/
export WINEPATH="$(winepath -w "$E2E_WORK/onpath" 2>/dev/null)"
[ -n "$WINEPATH" ] || e2e_fail "winepath gave no Windows path for the PATH folder"

start_from start
e2e_wait_status 2 "SimConnect.dll NOT FOUND"
stop_keymesh
for folder in start onpath; do
    [ ! -e "$folder/simconnect-calls.txt" ] || e2e_fail "the SimConnect.dll in '$folder' was loaded and called"
done

cp "$KEYMESH_BIN/SimConnect.dll" .
start_from start
e2e_wait_status 2 "SimConnect.dll Loaded"
e2e_wait_file simconnect-calls.txt 'Open "Keymesh"'
stop_keymesh
for folder in start onpath; do
    [ ! -e "$folder/simconnect-calls.txt" ] || e2e_fail "the SimConnect.dll in '$folder' was called"
done
echo "PASS"
