#!/bin/bash
# What a key of another program waits while Keymesh's main thread is busy, measured under Wine:
#     scripts/with-wine.sh tests/bench/busy_key_latency.sh [KEYS] [DIST]
# An SCR macro on F9 sleeps 10 s on Keymesh's main thread (a script, a dialog or a save keeps it busy
# the same way); meanwhile keysend.exe presses A KEYS times (default 30), 20 ms apart, into keylog.exe.
# Each key's delay is keylog's receive time minus keysend's send time (both on the performance
# counter). Prints the median and the 99th percentile. DIST is the dist folder of the build to measure
# (default dist/win64): run it once with a build from before a change and once after to compare. Not
# one of the tests: the figures depend on the machine and its load. Needs scripts/build win64.
set -u
cd "$(dirname "$0")/../.."
KEYS=${1:-30}
export KEYMESH_DIST=${2:-${KEYMESH_DIST:-$PWD/dist/win64}} KEYMESH_BIN=${KEYMESH_BIN:-$PWD/build/win64/bin}
E2E_TIMEOUT=${E2E_TIMEOUT:-60}
source tests/e2e/lib.sh
e2e_init
export WINEDEBUG=-all,warn+debugstr
e2e_device_ids
e2e_keymesh_config "<ScriptTimeout>60</ScriptTimeout>" 'Busy|120|down|SCR|Debug "asleep" : Sleep 10000 : Debug "awake"'

e2e_start_typing_setup --times
e2e_key F9
e2e_wait_file keymesh.out 'OutputDebugStringA "asleep"'
wine keysend.exe "$KEYS" 20 0x41 </dev/null 2>/dev/null | tr -d '\r' >send.txt
e2e_wait_count keylog.txt '^KEYUP 65 ' "$KEYS" 60
grep -qF '"awake"' keymesh.out && e2e_note "warning: the script ended before the last key arrived"
paste -d' ' <(awk '{ print $3 }' send.txt) <(awk '/^KEYDOWN 65 / { sub("@", "", $3); print $3 }' keylog.txt) |
    awk '{ print $2 - $1 }' >busy.lat
[ "$(wc -l <busy.lat)" -eq "$KEYS" ] || e2e_fail "$(wc -l <busy.lat) delays for $KEYS keys"
python3 - "$KEYS" "$KEYMESH_DIST" <<'PY'
import statistics, sys
values = sorted(int(v) for v in open("busy.lat"))
p99 = values[min(len(values) - 1, round(0.99 * (len(values) - 1)))]
print(f"{sys.argv[1]} keys while Keymesh's main thread sleeps ({sys.argv[2]})")
print(f"delay per key: median {statistics.median(values) / 1000:.3f} ms, p99 {p99 / 1000:.3f} ms")
PY
