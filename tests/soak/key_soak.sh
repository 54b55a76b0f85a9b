#!/bin/bash
# A long run of keys through Keymesh under Wine, checked key by key:
#     scripts/with-wine.sh tests/soak/key_soak.sh [KEYS] [RUNS]
# KEYS presses (default 100000) are played with keyplay.exe into keylog.exe while Keymesh runs with
# 1,000 macros: letters a-m (some with Shift, some held for auto-repeat) have no macro and must arrive
# once each and in order; letters n-z are triggers on Wine's keyboard whose macros type ",<n>." (one
# with Shift) in their place. Keys come in bursts without delay and in single presses. RUNS names the
# runs, by default "plain debug script": plain; with the diagnostic log on; and with z's macro a script
# that sleeps 200 ms, pressed as every tenth trigger, while the delay of the keys without macro is
# measured (they must not wait on the script).
# Afterwards: the keys without macro arrived exactly, no trigger arrived, each macro's text arrived as
# often as its trigger was pressed and in that order, no modifier is left down, the Error log page
# holds nothing new, and Keymesh's resident size, sampled every 10,000 keys, stayed flat (the last
# sample within 5% of the first). Prints the figures. Not part of the tests: a full run takes long.
set -u
cd "$(dirname "$0")/../.."
export KEYMESH_DIST=${KEYMESH_DIST:-$PWD/dist/win64} KEYMESH_BIN=${KEYMESH_BIN:-$PWD/build/win64/bin}
E2E_TIMEOUT=${E2E_TIMEOUT:-60}
source tests/e2e/lib.sh
KEYS=${1:-100000}
RUNS=${2:-plain debug script}
CHUNK=${SOAK_CHUNK:-10000}
e2e_init
e2e_device_ids

# config SCRIPT: 1,000 macros. 13 triggers on n-z of Wine's keyboard; the rest on keys the run never
# presses (F13-F24, the number pad) and on a keyboard that is not plugged in, so that the look-up
# carries a full table. With SCRIPT=1 the macro of z is a script that sleeps 200 ms.
config() {
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo "<Config><General><ScriptTimeout>30</ScriptTimeout></General><Devices>"
        echo "<Keyboard><Name>Pad</Name><SystemID>$(e2e_xml_text "$E2E_KEYBOARD_ID")</SystemID></Keyboard>"
        echo "<Keyboard><Name>Spare</Name><SystemID>\\\\?\\HID#VID_0000&amp;PID_0000#absent</SystemID></Keyboard>"
        echo "</Devices><Macros>"
        local i code
        for ((i = 0; i < 13; i++)); do
            code=$((0x4E + i))
            if ((i == 12 && $1)); then
                echo "<Macro><Device>Pad</Device><Name>T$i</Name><KeyCode>$code</KeyCode><Direction>down</Direction><Action>SCR</Action><ScriptSource>Sleep 200 : SendKeys \",99.\"</ScriptSource></Macro>"
            elif ((i == 12)); then
                echo "<Macro><Device>Pad</Device><Name>T$i</Name><KeyCode>$code</KeyCode><Direction>down</Direction><Action>SEQ</Action><Sequence>,12+1.</Sequence></Macro>"
            else
                echo "<Macro><Device>Pad</Device><Name>T$i</Name><KeyCode>$code</KeyCode><Direction>down</Direction><Action>SEQ</Action><Sequence>,$i.</Sequence></Macro>"
            fi
        done
        local unused=($(seq 124 135) $(seq 96 111))
        for ((i = 13; i < 1000; i++)); do
            local device=Spare direction=down
            ((i < 13 + 2 * ${#unused[@]})) && device=Pad
            (((i / ${#unused[@]}) % 2)) && direction=up
            echo "<Macro><Device>$device</Device><Name>M$i</Name><KeyCode>${unused[i % ${#unused[@]}]}</KeyCode><Direction>$direction</Direction><Action>SEQ</Action><Sequence>?</Sequence></Macro>"
        done
        echo "</Macros></Config>"
    } >keymesh.xml || e2e_fail "cannot write keymesh.xml"
}

# The steps of every chunk of CHUNK presses (chunk-N.steps), and what must arrive: expected-typed.txt
# (the characters of the keys without macro) and expected-fired.txt (the macros' texts in the order of
# their triggers), cumulative character counts after each chunk in expected-chars.txt. The player waits
# for the key log to catch up (a step "s COUNT") after every PACE presses or so, so that it never runs
# ahead of what the system delivers by more than that: keys queued for many seconds would measure the
# queue, not Keymesh. It also waits before pressing Shift and after the trigger of the macro that types
# with Shift, so that a macro's Shift and the player's never overlap (which would change characters
# without anything being wrong).
generate() {
    python3 - "$KEYS" "$CHUNK" "$1" "${SOAK_PACE:-200}" <<'PY'
import random, sys
keys, chunk, script, pace = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3] == "1", int(sys.argv[4])
rng = random.Random(20261215)
texts = {i: f",{i}." for i in range(12)}
texts[12] = ",99." if script else ",12!."
typed, fired, totals = [], [], []
chars = 0
triggers = 0
pressed = 0
n = 0
synced_at = 0
last_paced = 0
def sync(steps):
    global synced_at
    if synced_at != chars:
        steps.append(f"s {chars}")
        synced_at = chars
while pressed < keys:
    steps = []
    end = min(keys, pressed + chunk)
    while pressed < end:
        burst = rng.random() < 0.3
        length = rng.randint(20, 60) if burst else 1
        for _ in range(length):
            if pressed >= end:
                break
            r = rng.random()
            if r < 0.3:
                # A trigger; in the script run every tenth trigger is z, whose script sleeps.
                triggers += 1
                if script:
                    i = 12 if triggers % 10 == 0 else rng.randrange(12)
                else:
                    i = rng.randrange(13)
                vk = 0x4E + i
                repeat = 3 if rng.random() < 0.02 else 1
                for _ in range(repeat):
                    steps.append(f"d {vk}")
                    fired.append(texts[i])
                    chars += len(texts[i])
                    pressed += 1
                steps.append(f"u {vk}")
                if texts[i] != texts[i].translate(str.maketrans("!@#$%^&*()", "1234567890")):
                    sync(steps)
            else:
                vk = 0x41 + rng.randrange(13)
                shift = rng.random() < 0.1
                repeat = rng.randint(4, 12) if rng.random() < 0.02 else 1
                if shift:
                    sync(steps)
                    steps.append("d 16")
                for _ in range(repeat):
                    steps.append(f"d {vk}")
                    typed.append(chr(vk) if shift else chr(vk).lower())
                    chars += 1
                    pressed += 1
                steps.append(f"u {vk}")
                if shift:
                    steps.append("u 16")
            if not burst:
                steps.append(f"w {rng.randint(1, 4)}")
        if burst:
            steps.append(f"w {rng.randint(20, 60)}")
        if pressed - pace >= last_paced:
            sync(steps)
            last_paced = pressed
    sync(steps)
    open(f"chunk-{n}.steps", "w").write("\n".join(steps) + "\n")
    totals.append(str(chars))
    n += 1
open("expected-typed.txt", "w").write("".join(typed))
open("expected-fired.txt", "w").write("".join(fired))
open("expected-chars.txt", "w").write("\n".join(totals) + "\n")
PY
}

# wait_settled COUNT: waits until the key log holds COUNT characters, or until it has not grown for a
# minute (keys lost or withheld: the comparison afterwards shows which).
wait_settled() {
    local count last=-1 still=$SECONDS
    while :; do
        count=$(e2e_count keylog.txt '^CHAR ')
        ((count >= $1)) && return 0
        ((count != last)) && { last=$count; still=$SECONDS; }
        if ((SECONDS - still >= 60)); then
            e2e_note "the key log stays at $count characters of $1"
            return 1
        fi
        sleep 1
    done
}

rss_kb() {
    local pid
    pid=$(e2e_wine_pid keymesh.exe)
    [ -n "$pid" ] || e2e_fail "keymesh.exe is not running"
    awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"
}

# run NAME: one soak with a fresh key log and Keymesh.
run() {
    local name=$1 script=0 args=()
    [ "$name" = script ] && script=1
    [ "$name" = debug ] && args=(DEBUG)
    rm -f chunk-*.steps keylog.txt send-*.txt debug.log
    config "$script"
    generate "$script"
    e2e_start keylog keylog.exe KeyLog keylog.txt times
    e2e_wait_window KeymeshKeyLog KeyLog
    e2e_start keymesh keymesh.exe "${args[@]}"
    e2e_wait_window TKeymeshForm Keymesh
    e2e_wait_active Keymesh
    local page_before
    page_before=$(e2e_wintool text TKeymeshForm Keymesh)
    e2e_focus KeyLog keylog.txt
    local start=$SECONDS chunk=0 expected samples=() before
    before=$(e2e_count keylog.txt '^CHAR ')
    for steps in $(ls chunk-*.steps | sort -t- -k2 -n); do
        wine keyplay.exe "$steps" keylog.txt "$before" </dev/null 2>/dev/null | tr -d '\r' >"send-$chunk.txt"
        grep '^STALL' "send-$chunk.txt" && e2e_note "$name: the key log stalled in chunk $chunk"
        expected=$(sed -n "$((chunk + 1))p" expected-chars.txt)
        wait_settled $((before + expected))
        settled=$?
        samples+=("$(rss_kb)")
        e2e_note "$name: $(((chunk + 1) * CHUNK)) keys after $((SECONDS - start)) s, resident ${samples[-1]} kB, load $(cut -d' ' -f1-3 /proc/loadavg)"
        chunk=$((chunk + 1))
        ((settled == 0)) || break
    done
    local seconds=$((SECONDS - start))
    # Anything still coming (a late duplicate) would show in the comparison below.
    sleep 2
    local page_after
    page_after=$(e2e_wintool text TKeymeshForm Keymesh)
    e2e_close_window TKeymeshForm Keymesh
    e2e_wait_exit keymesh 120 || e2e_fail "$name: keymesh.exe ended with an error"
    e2e_close_window KeymeshKeyLog KeyLog
    e2e_wait_exit keylog 60

    python3 - "$name" "$before" "$seconds" "$page_before" "$page_after" "${samples[@]}" <<'PY' || e2e_fail "$name: the soak found faults"
import re, statistics, sys
name, before, seconds, page_before, page_after = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
samples = [int(s) for s in sys.argv[6:]]
lines = [l.split() for l in open("keylog.txt")]
# The characters after the focus check (its Shift presses give no character).
chars, downs, state = [], [], {}
char_count = 0
for fields in lines:
    kind = fields[0]
    if kind == "CHAR":
        char_count += 1
        if char_count > before:
            chars.append(chr(int(fields[1])))
    elif kind in ("KEYDOWN", "KEYUP", "SYSKEYDOWN", "SYSKEYUP"):
        vk = int(fields[1])
        state[vk] = kind.endswith("DOWN")
        if kind == "KEYDOWN":
            downs.append((vk, int(fields[2][1:])))
faults = []
got = "".join(chars)
typed = "".join(c for c in got if "a" <= c.lower() <= "m" and c.isalpha())
fired = "".join(c for c in got if not ("a" <= c.lower() <= "m" and c.isalpha()))
expected_typed = open("expected-typed.txt").read()
expected_fired = open("expected-fired.txt").read()
# A macro types its text while the player may already hold Shift for a later key of the burst (the
# user's Shift, held while a macro types): its characters then arrive shifted. Both sides are compared
# unshifted; the keys without macro are compared as they are.
unshift = str.maketrans("<>)!@#$%^&*(", ",.0123456789")
fired = fired.translate(unshift)
expected_fired = expected_fired.translate(unshift)
def first_difference(a, b):
    i = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
    return f"at {i} of {len(b)} expected / {len(a)} got: expected ...{b[max(0, i - 20):i + 20]!r}, got ...{a[max(0, i - 20):i + 20]!r}"
if typed != expected_typed:
    faults.append("keys without macro: " + first_difference(typed, expected_typed))
if fired != expected_fired:
    faults.append("macro texts: " + first_difference(fired, expected_fired))
triggers = [vk for vk, _ in downs if 0x4E <= vk <= 0x5A]
if triggers:
    faults.append(f"{len(triggers)} trigger presses reached the window")
stuck = [vk for vk in (16, 17, 18, 160, 161, 162, 163, 164, 165, 91, 92) if state.get(vk)]
if stuck:
    faults.append(f"modifiers left down: {stuck}")
# The Error log page's entries begin with their time of day ("12:34:56: ..."): any that was not there
# before is new.
entry = re.compile(r"^\d{1,2}:\d\d:\d\d: ")
new_lines = [l for l in page_after.splitlines() if entry.match(l) and l not in page_before.splitlines()]
if new_lines:
    faults.append("new entries on the Error log page: " + " | ".join(new_lines)[:400])
per_macro = {}
for token in expected_fired.split(".")[:-1]:
    per_macro[token] = per_macro.get(token, 0) + 1
print(f"{name}: {len(expected_typed)} keys without macro, {sum(per_macro.values())} triggers "
      f"({', '.join(f'{k[1:]}:{v}' for k, v in sorted(per_macro.items()))}) in {seconds} s")
if samples:
    print(f"{name}: resident kB every 10,000 keys: {' '.join(map(str, samples))}")
    if len(samples) >= 2 and samples[-1] > samples[0] * 1.05:
        faults.append(f"resident size grew from {samples[0]} kB to {samples[-1]} kB")
# The delay of each key without macro: keylog's receive time minus keyplay's send time, in order.
import glob
sends = []
for path in sorted(glob.glob("send-*.txt"), key=lambda p: int(p[5:-4])):
    for l in open(path):
        f = l.split()
        if len(f) == 3 and 0x41 <= int(f[1]) <= 0x4D:
            sends.append(int(f[2]))
received = [t for vk, t in downs if 0x41 <= vk <= 0x4D]
if len(received) == len(sends) and sends:
    delays = sorted(r - s for s, r in zip(sends, received))
    p99 = delays[min(len(delays) - 1, round(0.99 * (len(delays) - 1)))]
    print(f"{name}: delay of a key without macro: median {statistics.median(delays) / 1000:.2f} ms, "
          f"p99 {p99 / 1000:.2f} ms, max {delays[-1] / 1000:.2f} ms")
    if name == "script" and p99 >= 200000:
        faults.append("keys without macro waited on the sleeping script")
else:
    faults.append(f"{len(received)} presses without macro received, {len(sends)} sent")
for fault in faults:
    print(f"FAULT {name}: {fault}")
sys.exit(1 if faults else 0)
PY
    if [ "$name" = debug ]; then
        # The log is bounded: once full it is saved as debug_full.log and logging stops for the run.
        local log=debug.log
        [ -f debug_full.log ] && log=debug_full.log
        [ -f "$log" ] || e2e_fail "debug: no debug.log or debug_full.log"
        stale=$(e2e_count "$log" 'Too old message')
        ((stale == 0)) || e2e_fail "debug: $stale events dropped as stale"
        e2e_note "debug: $(e2e_count "$log" 'Fired macro') firings in the $(wc -l <"$log") lines of $log"
    fi
}

for name in $RUNS; do
    run "$name"
done
echo "PASS"
