#!/bin/bash
# Keys never wait on a busy or stopped Keymesh. While an SCR macro sleeps on the main thread, typing
# reaches the key log at once and in order, and a trigger key is still withheld (its macro runs when
# the script ends). With the Keymesh process stopped, only the first question waits out the hook's
# time-out; the other keys pass without one; once Keymesh runs again, macros work again.
source "$(dirname "$0")/lib.sh"
e2e_init
export WINEDEBUG=-all,warn+debugstr

QUESTION_TIMEOUT_MS=300 # km::hook::QuestionTimeoutMs
SCRIPT_SLEEP_MS=3000

# The key log's key and character messages after line FROM, Shift left out, joined by "|".
keys_after() {
    tail -n +$(($1 + 1)) keylog.txt | grep -E '^(KEY|CHAR)' | grep -vE ' 16$' | paste -sd'|'
}

# expected_keys TEXT: what the key log shows for TEXT typed in lower case letters.
expected_keys() {
    local text=$1 i code out=()
    for ((i = 0; i < ${#text}; i++)); do
        code=$(printf '%d' "'${text:i:1}")
        out+=("KEYDOWN $((code - 32))" "CHAR $code" "KEYUP $((code - 32))")
    done
    (
        IFS='|'
        echo "${out[*]}"
    )
}

e2e_device_ids
# F9 (120) runs the sleeping script; J (74) types "ok".
e2e_keymesh_config "<ScriptTimeout>30</ScriptTimeout>" \
    "Busy|120|down|SCR|Debug \"asleep\" : Sleep $SCRIPT_SLEEP_MS : Debug \"awake\"" 'Mark|74|down|SEQ|ok'
e2e_start_typing_setup

# --- A script sleeps on the main thread.
e2e_key F9
e2e_wait_file keymesh.out 'OutputDebugStringA "asleep"'
text=abcdefghiklmnopqrstu # twenty keys, none a trigger
k0=$(wc -l <keylog.txt) ks=$(e2e_count keylog.txt '^CHAR 107$')
t0=$(e2e_now_ms)
e2e_type "$text" 20
e2e_key j
e2e_wait_count keylog.txt '^KEYUP 85$' 1 # u, the last of the twenty
took=$(($(e2e_now_ms) - t0))
grep -qF '"awake"' keymesh.out && e2e_fail "the script had ended before the keys arrived: nothing was shown"
e2e_note "twenty keys typed while a script sleeps arrived after ${took} ms"
# Each key waiting out the time-out twice would take 4 s; typing them takes about half a second.
((took < 20 * 20 + 1500)) || e2e_fail "the keys took ${took} ms while the main thread was busy"
e2e_wait_file keymesh.out 'OutputDebugStringA "awake"' $((SCRIPT_SLEEP_MS / 1000 + 20))
e2e_wait_count keylog.txt '^CHAR 107$' $((ks + 2)) # the k of the twenty, then the macro's
e2e_expect_equal "keys seen by the key log" "$(expected_keys "${text}ok")" "$(keys_after "$k0")"

# --- Keymesh does not run at all.
pid=$(e2e_wine_pid keymesh.exe)
[ -n "$pid" ] || e2e_fail "no keymesh.exe process found"
trap 'rc=$?; kill -CONT '"$pid"' 2>/dev/null; (exit $rc); e2e_cleanup' EXIT
kill -STOP "$pid"
text=abcdefghik
k0=$(wc -l <keylog.txt) ups=$(e2e_count keylog.txt '^KEYUP 75$')
t0=$(e2e_now_ms)
e2e_type "$text" 20
typed=$(($(e2e_now_ms) - t0))
e2e_wait_count keylog.txt '^KEYUP 75$' $((ups + 1))
took=$(($(e2e_now_ms) - t0))
e2e_note "ten keys typed while Keymesh is stopped arrived after ${took} ms (typing took ${typed} ms)"
e2e_expect_equal "keys seen while Keymesh is stopped" "$(expected_keys "$text")" "$(keys_after "$k0")"
# Twenty questions would wait two seconds; one time-out is the most the keys may lose.
((took - typed < QUESTION_TIMEOUT_MS + 500)) || e2e_fail "the keys lost $((took - typed)) ms to a stopped Keymesh"

# --- Running again: the hooks ask once Keymesh's heartbeat is newer than the unanswered question.
kill -CONT "$pid"
e2e_wintool ping TKeymeshForm Keymesh 10 || e2e_fail "Keymesh does not answer after it continued"
sleep 0.3 # a few heartbeats (every 50 ms)
k0=$(wc -l <keylog.txt) ks=$(e2e_count keylog.txt '^CHAR 107$')
e2e_key j
e2e_wait_count keylog.txt '^CHAR 107$' $((ks + 1))
e2e_expect_equal "the trigger after Keymesh continued" "$(expected_keys ok)" "$(keys_after "$k0")"
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
echo PASS
