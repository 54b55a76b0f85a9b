#!/bin/bash
# What a stopped Keymesh costs programs that are typed into, under Wine:
#     scripts/with-wine.sh tests/bench/stopped_keymesh.sh [PROGRAMS] [KEYS]
# Keymesh runs with a macro on B on a keyboard that is not there, so B is asked about (and would pass),
# and is then stopped (SIGSTOP). keysend.exe presses B KEYS times (default 20) into each of PROGRAMS key
# logs (default 5) in turn. Each program notices the stopped Keymesh by itself: its first key waits out
# one question's time-out, the others pass at once. Prints per program the first key's latency and the
# median of the rest, and the total time lost. Not one of the tests. Needs the win64 build.
set -u
cd "$(dirname "$0")/../.."
export KEYMESH_DIST=${KEYMESH_DIST:-$PWD/dist/win64} KEYMESH_BIN=${KEYMESH_BIN:-$PWD/build/win64/bin}
E2E_TIMEOUT=${E2E_TIMEOUT:-60}
source tests/e2e/lib.sh
PROGRAMS=${1:-5}
KEYS=${2:-20}
e2e_init
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<Config><Devices><Keyboard><Name>Elsewhere</Name><SystemID>\\?\HID#VID_0000&amp;PID_0000#absent</SystemID></Keyboard></Devices><Macros>'
    echo "<Macro><Device>Elsewhere</Device><Name>B</Name><KeyCode>66</KeyCode><Direction>down</Direction><Action>SEQ</Action><Sequence>x</Sequence></Macro>"
    echo "</Macros></Config>"
} >keymesh.xml

for ((n = 1; n <= PROGRAMS; n++)); do
    e2e_start "keylog-$n" keylog.exe "KeyLog $n" "keylog-$n.txt" times
    e2e_wait_window KeymeshKeyLog "KeyLog $n"
done
e2e_start keymesh keymesh.exe
e2e_wait_window TKeymeshForm Keymesh
e2e_wait_active Keymesh
pid=$(e2e_wine_pid keymesh.exe)
[ -n "$pid" ] || e2e_fail "no keymesh.exe process found"
trap 'rc=$?; kill -CONT '"$pid"' 2>/dev/null; (exit $rc); e2e_cleanup' EXIT
kill -STOP "$pid"

for ((n = 1; n <= PROGRAMS; n++)); do
    e2e_focus "KeyLog $n" "keylog-$n.txt"
    wine keysend.exe "$KEYS" 20 0x42 </dev/null 2>/dev/null | tr -d '\r' >"send-$n.txt"
    e2e_wait_count "keylog-$n.txt" '^KEYUP 66 ' "$KEYS" 60
    paste -d' ' <(awk '{ print $3 }' "send-$n.txt") <(awk '/^KEYDOWN 66 / { sub("@", "", $3); print $3 }' "keylog-$n.txt") |
        awk '{ print $2 - $1 }' >"$n.lat"
done
kill -CONT "$pid"
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh

python3 - "$PROGRAMS" "$KEYS" <<'PY'
import statistics, sys
programs, keys = int(sys.argv[1]), int(sys.argv[2])
print(f"Keymesh stopped; {keys} asked-about keys typed into each of {programs} programs in turn")
lost = 0
for n in range(1, programs + 1):
    values = [int(v) for v in open(f"{n}.lat")]
    rest = statistics.median(values[1:])
    lost += sum(values)
    print(f"program {n}: first key {values[0] / 1000:.1f} ms, median of the others {rest / 1000:.3f} ms")
print(f"time lost in all: {lost / 1000:.1f} ms for {programs * keys} keys")
PY
