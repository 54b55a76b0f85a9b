#!/bin/bash
# What Keymesh adds to a key's way to the program in front, measured under Wine:
#     scripts/with-wine.sh tests/bench/key_latency.sh [KEYS] [MACROS]
# keysend.exe presses A KEYS times (default 300) into keylog.exe, once without Keymesh and once with
# Keymesh running with MACROS macros (default 1000) on Wine's keyboard, none of them on A. Each key's
# latency is keylog's receive time minus keysend's send time (both on the performance counter). Prints
# the median and the 99th percentile of both runs and their ratio. Not one of the tests: the figures
# depend on the machine and its load. Needs the win64 build (scripts/build win64).
set -u
cd "$(dirname "$0")/../.."
export KEYMESH_DIST=${KEYMESH_DIST:-$PWD/dist/win64} KEYMESH_BIN=${KEYMESH_BIN:-$PWD/build/win64/bin}
E2E_TIMEOUT=${E2E_TIMEOUT:-60}
source tests/e2e/lib.sh
KEYS=${1:-300}
MACROS=${2:-1000}
e2e_init
e2e_device_ids

# MACROS macros on the keys other than A (0x41): digits, the other letters, F1-F24, both directions.
codes=($(seq 48 57) $(seq 66 90) $(seq 112 135))
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<Config><Devices><Keyboard><Name>Pad</Name><SystemID>$(e2e_xml_text "$E2E_KEYBOARD_ID")</SystemID></Keyboard></Devices><Macros>"
    for ((i = 0; i < MACROS; i++)); do
        direction=down
        (((i / ${#codes[@]}) % 2)) && direction=up
        echo "<Macro><Device>Pad</Device><Name>M$i</Name><KeyCode>${codes[i % ${#codes[@]}]}</KeyCode><Direction>$direction</Direction><Action>SEQ</Action><Sequence>x</Sequence></Macro>"
    done
    echo "</Macros></Config>"
} >keymesh.xml

# measure NAME: keys into a fresh key log; leaves NAME.lat with one latency (microseconds) per key.
measure() {
    local name=$1
    e2e_start "keylog-$name" keylog.exe "KeyLog $name" "keylog-$name.txt" times
    e2e_wait_window KeymeshKeyLog "KeyLog $name"
    if [ "$name" = with ]; then
        e2e_start keymesh keymesh.exe
        e2e_wait_window TKeymeshForm Keymesh
        e2e_wait_active Keymesh
    fi
    e2e_focus "KeyLog $name" "keylog-$name.txt"
    wine keysend.exe "$KEYS" 20 0x41 </dev/null 2>/dev/null | tr -d '\r' >"send-$name.txt"
    e2e_wait_count "keylog-$name.txt" '^KEYUP 65 ' "$KEYS" 60
    paste -d' ' <(awk '{ print $3 }' "send-$name.txt") <(awk '/^KEYDOWN 65 / { sub("@", "", $3); print $3 }' "keylog-$name.txt") |
        awk '{ print $2 - $1 }' >"$name.lat"
    [ "$(wc -l <"$name.lat")" -eq "$KEYS" ] || e2e_fail "$name: $(wc -l <"$name.lat") latencies for $KEYS keys"
    if [ "$name" = with ]; then
        e2e_close_window TKeymeshForm Keymesh
        e2e_wait_exit keymesh
        [ "$(grep -c '<Macro>' keymesh.xml)" -eq "$MACROS" ] || e2e_fail "Keymesh did not run with $MACROS macros"
    fi
    e2e_close_window KeymeshKeyLog "KeyLog $name"
}

measure without
measure with
python3 - "$KEYS" "$MACROS" <<'PY'
import statistics, sys
keys, macros = sys.argv[1], sys.argv[2]
def figures(name):
    values = sorted(int(v) for v in open(name + ".lat"))
    p99 = values[min(len(values) - 1, round(0.99 * (len(values) - 1)))]
    return statistics.median(values), p99
without, with_ = figures("without"), figures("with")
print(f"{keys} keys, Keymesh with {macros} macros")
print(f"without Keymesh: median {without[0] / 1000:.3f} ms, p99 {without[1] / 1000:.3f} ms")
print(f"with Keymesh:    median {with_[0] / 1000:.3f} ms, p99 {with_[1] / 1000:.3f} ms")
print(f"ratio with/without: median {with_[0] / without[0]:.2f}, p99 {with_[1] / without[1]:.2f}")
PY
