#!/bin/bash
# How long Keymesh takes from its start to its message loop with a large configuration, under Wine:
#     scripts/with-wine.sh tests/bench/startup_time.sh [MACROS] [RUNS]
# Starts keymesh.exe DEBUG RUNS times (default 5) with no configuration and with MACROS macros (default
# 1000) on Wine's keyboard, and prints per configuration the median of
#  - the wall time from the start of the process until its main window answers a sent message (its
#    message loop runs; this includes Wine's own start of a process, compare the two rows), and
#  - the part inside the program from the first diagnostic line (the devices, early in the start-up)
#    to "Hook SET" (after the configuration load), from the log's tick counts (1 ms resolution).
# Not one of the tests. Needs the win64 build (scripts/build win64).
set -u
cd "$(dirname "$0")/../.."
export KEYMESH_DIST=${KEYMESH_DIST:-$PWD/dist/win64} KEYMESH_BIN=${KEYMESH_BIN:-$PWD/build/win64/bin}
E2E_TIMEOUT=${E2E_TIMEOUT:-60}
source tests/e2e/lib.sh
MACROS=${1:-1000}
RUNS=${2:-5}
e2e_init
e2e_device_ids

write_config() {
    local count=$1 i
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo "<Config><Devices><Keyboard><Name>Pad</Name><SystemID>$(e2e_xml_text "$E2E_KEYBOARD_ID")</SystemID></Keyboard></Devices><Macros>"
        for ((i = 0; i < count; i++)); do
            echo "<Macro><Device>Pad</Device><Name>M$i</Name><KeyCode>$((48 + i % 40))</KeyCode><Direction>down</Direction><Action>SEQ</Action><Sequence>^{F$((1 + i % 12))}x</Sequence></Macro>"
        done
        echo "</Macros></Config>"
    } >keymesh.xml
}

# run: one start and close; prints "WALL_MS LOG_MS".
run() {
    rm -f debug.log
    wine wintool.exe ping TKeymeshForm Keymesh 60 </dev/null >/dev/null 2>&1 &
    local ping=$! start end
    start=$(date +%s%N)
    e2e_start keymesh keymesh.exe DEBUG
    wait "$ping" || e2e_fail "keymesh.exe never answered"
    end=$(date +%s%N)
    e2e_close_window TKeymeshForm Keymesh
    e2e_wait_exit keymesh || e2e_fail "keymesh.exe failed"
    e2e_wait_window_gone TKeymeshForm Keymesh
    local first last
    first=$(sed -n 's/^[0-9:.]* (\(-\?[0-9]*\)): .*/\1/p' debug.log | head -n1)
    last=$(sed -n 's/^[0-9:.]* (\(-\?[0-9]*\)): Hook SET.*/\1/p' debug.log | head -n1)
    echo "$(((end - start) / 1000000)) $((last - first))"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for count in 0 "$MACROS"; do
    write_config "$count"
    : >runs.txt
    for ((r = 0; r < RUNS; r++)); do
        run >>runs.txt
    done
    [ "$(grep -c '<Macro>' keymesh.xml)" -eq "$count" ] || e2e_fail "the configuration did not load whole"
    printf '%5d macros: start to message loop %s ms (wall, median of %d), devices to hook set %s ms (log)\n' \
        "$count" "$(awk '{ print $1 }' runs.txt | median)" "$RUNS" "$(awk '{ print $2 }' runs.txt | median)"
done
