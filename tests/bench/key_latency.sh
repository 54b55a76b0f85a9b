#!/bin/bash
# What Keymesh adds to a key's way to the program in front, measured under Wine:
#     scripts/with-wine.sh tests/bench/key_latency.sh [KEYS] [MACROS]
# keysend.exe presses a key KEYS times (default 300) into keylog.exe, four ways: without Keymesh; with
# hookhost.exe setting the hooks and having them ask about nothing, with no Raw Input (what the hooks'
# mere presence costs on this platform, the floor for any key); with hookhost.exe as a stand-in that has
# the hooks ask about every key and answers at once (the cost of the question itself); and with Keymesh
# running with MACROS macros (default 1000) on Wine's keyboard. ROUNDS (default 2) repeats the four
# runs in turn and pools each one's figures, so that a change in the machine's load falls on all. Two
# keys: A, which no macro uses (Keymesh does not want to be asked about it), and B, whose only macro is
# on another keyboard (Keymesh is asked and lets it pass). Each key's latency is keylog's receive time
# minus keysend's send time (both on the performance counter). Prints the median and the 99th percentile
# of every run and the ratios to the run without Keymesh. Not one of the tests: the figures depend on the
# machine and its load. Needs the win64 build (scripts/build win64).
set -u
cd "$(dirname "$0")/../.."
export KEYMESH_DIST=${KEYMESH_DIST:-$PWD/dist/win64} KEYMESH_BIN=${KEYMESH_BIN:-$PWD/build/win64/bin}
E2E_TIMEOUT=${E2E_TIMEOUT:-60}
source tests/e2e/lib.sh
KEYS=${1:-300}
MACROS=${2:-1000}
e2e_init
e2e_device_ids

# MACROS macros on keys other than A and B (digits, C to Z, F1-F24, both directions) on Wine's keyboard,
# and one on B on a keyboard that is not there.
codes=($(seq 48 57) $(seq 67 90) $(seq 112 135))
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<Config><Devices><Keyboard><Name>Pad</Name><SystemID>$(e2e_xml_text "$E2E_KEYBOARD_ID")</SystemID></Keyboard>"
    echo '<Keyboard><Name>Elsewhere</Name><SystemID>\\?\HID#VID_0000&amp;PID_0000#absent</SystemID></Keyboard></Devices><Macros>'
    for ((i = 0; i < MACROS; i++)); do
        direction=down
        (((i / ${#codes[@]}) % 2)) && direction=up
        echo "<Macro><Device>Pad</Device><Name>M$i</Name><KeyCode>${codes[i % ${#codes[@]}]}</KeyCode><Direction>$direction</Direction><Action>SEQ</Action><Sequence>x</Sequence></Macro>"
    done
    echo "<Macro><Device>Elsewhere</Device><Name>B</Name><KeyCode>66</KeyCode><Direction>down</Direction><Action>SEQ</Action><Sequence>x</Sequence></Macro>"
    echo "</Macros></Config>"
} >keymesh.xml

# measure RUN KEY VK: KEYS presses of VK into a fresh key log; adds to RUN-KEY.lat one latency
# (microseconds) per key.
measure() {
    local run=$1 key=$2 vk=$3 name=$1-$2
    e2e_start "keylog-$name" keylog.exe "KeyLog $name" "keylog-$name.txt" times
    e2e_wait_window KeymeshKeyLog "KeyLog $name"
    e2e_focus "KeyLog $name" "keylog-$name.txt"
    wine keysend.exe "$KEYS" 20 "$vk" </dev/null 2>/dev/null | tr -d '\r' >"send-$name.txt"
    e2e_wait_count "keylog-$name.txt" "^KEYUP $((vk)) " "$KEYS" 60
    paste -d' ' <(awk '{ print $3 }' "send-$name.txt") <(awk '/^KEYDOWN '$((vk))' / { sub("@", "", $3); print $3 }' "keylog-$name.txt") |
        awk '{ print $2 - $1 }' >"$name.round"
    [ "$(wc -l <"$name.round")" -eq "$KEYS" ] || e2e_fail "$name: $(wc -l <"$name.round") latencies for $KEYS keys"
    cat "$name.round" >>"$name.lat"
    e2e_close_window KeymeshKeyLog "KeyLog $name"
    rm -f "keylog-$name.txt"
}
keys() {
    measure "$1" a 0x41
    measure "$1" b 0x42
}
# hosted RUN RULE...: the keys with hookhost.exe running with RULEs.
hosted() {
    local run=$1
    shift
    e2e_start "host-$run" hookhost.exe "host-$run.log" "$@"
    e2e_wait_file "host-$run.log" READY
    keys "$run"
    e2e_close_window KeymeshHookHost HookHost
    e2e_wait_exit "host-$run"
    rm -f "host-$run.log"
}

for ((round = 1; round <= ${ROUNDS:-2}; round++)); do
    keys without
    hosted hooks asknone noraw
    hosted standin
    e2e_start keymesh keymesh.exe
    e2e_wait_window TKeymeshForm Keymesh
    e2e_wait_active Keymesh
    keys with
    e2e_close_window TKeymeshForm Keymesh
    e2e_wait_exit keymesh
    [ "$(grep -c '<Macro>' keymesh.xml)" -eq "$((MACROS + 1))" ] || e2e_fail "Keymesh did not run with $MACROS macros"
done

python3 - "$KEYS" "$MACROS" "${ROUNDS:-2}" <<'PY'
import statistics, sys
keys, macros, rounds = sys.argv[1:4]
def figures(name):
    values = sorted(int(v) for v in open(name + ".lat"))
    p99 = values[min(len(values) - 1, round(0.99 * (len(values) - 1)))]
    return statistics.median(values), p99
print(f"{keys} keys each in {rounds} rounds, Keymesh with {macros} macros")
runs = (("hooks", "hooks, nothing asked"), ("standin", "stand-in answerer"), ("with", "with Keymesh"))
for key, title in (("a", "A, a key without a macro"), ("b", "B, a key whose macro is on another keyboard")):
    without = figures("without-" + key)
    print(f"{title}:")
    print(f"  {'without Keymesh:':21} median {without[0] / 1000:.3f} ms, p99 {without[1] / 1000:.3f} ms")
    for run, label in runs:
        got = figures(run + "-" + key)
        print(f"  {label + ':':21} median {got[0] / 1000:.3f} ms, p99 {got[1] / 1000:.3f} ms")
    for run, label in runs:
        got = figures(run + "-" + key)
        ratio = "with" if run == "with" else label
        print(f"  ratio {ratio}/without: median {got[0] / without[0]:.2f}, p99 {got[1] / without[1]:.2f}")
PY
