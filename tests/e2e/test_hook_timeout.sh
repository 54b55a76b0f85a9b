#!/bin/bash
# A Keymesh that answers slowly or hangs never holds the input of other programs longer than the
# hook's time-out (300 ms a question): the keys pass, also the one the late answer would withhold.
# First the host answers every question only after 8 s; then it is stopped outright (SIGSTOP).
source "$(dirname "$0")/lib.sh"
e2e_init

QUESTION_TIMEOUT_MS=300 # km::hook::QuestionTimeoutMs
HOST_DELAY_MS=8000

# type_and_time TEXT LAST_VK EXPECTED: types TEXT and sets ELAPSED to the milliseconds until the window
# received the release of LAST_VK; fails unless the window saw exactly EXPECTED (key and character
# messages, Shift left out).
type_and_time() {
    local text=$1 last_vk=$2 expected=$3 k0 t0 ups
    k0=$(wc -l <keylog.txt)
    ups=$(e2e_count keylog.txt "^KEYUP $last_vk\$")
    t0=$(e2e_now_ms)
    e2e_type "$text" 0
    e2e_wait_count keylog.txt "^KEYUP $last_vk\$" $((ups + 1))
    ELAPSED=$(($(e2e_now_ms) - t0))
    e2e_expect_equal "keys seen by the window" "$expected" \
        "$(tail -n +$((k0 + 1)) keylog.txt | grep -E '^(KEY|CHAR)' | grep -vE ' 16$' | paste -sd'|')"
}

e2e_start keylog keylog.exe KeyLog keylog.txt
e2e_wait_window KeymeshKeyLog KeyLog
# Would withhold X (0x58), but every answer comes 8 s after its question.
e2e_start host hookhost.exe host.log 0x58 delay$HOST_DELAY_MS
e2e_wait_file host.log READY
e2e_focus KeyLog keylog.txt

# --- Slow: five keys, ten questions; all arrive within the time-outs, long before one answer.
expected="KEYDOWN 65|CHAR 97|KEYUP 65|KEYDOWN 88|CHAR 120|KEYUP 88|KEYDOWN 66|CHAR 98|KEYUP 66"
expected+="|KEYDOWN 88|CHAR 120|KEYUP 88|KEYDOWN 67|CHAR 99|KEYUP 67"
answered=$(e2e_count host.log '^Q ')
type_and_time axbxc 67 "$expected"
slow=$ELAPSED
e2e_note "slow host: 10 questions took ${slow} ms from typing to the last key's release"
((slow < 10 * QUESTION_TIMEOUT_MS + 1500)) || e2e_fail "the slow host held the keys for ${slow} ms"
# The host was still busy with its first answers: the keys did not wait for them.
(($(e2e_count host.log '^Q ') <= answered + 2)) || e2e_fail "the host answered in time; nothing was shown"

# --- Hung: the host does not run at all.
pid=$(e2e_wine_pid hookhost.exe)
[ -n "$pid" ] || e2e_fail "no hookhost process found"
trap 'rc=$?; kill -CONT '"$pid"' 2>/dev/null; (exit $rc); e2e_cleanup' EXIT
kill -STOP "$pid"
expected="KEYDOWN 88|CHAR 120|KEYUP 88|KEYDOWN 89|CHAR 121|KEYUP 89|KEYDOWN 90|CHAR 122|KEYUP 90"
type_and_time xyz 90 "$expected"
hung=$ELAPSED
e2e_note "hung host: 6 questions took ${hung} ms from typing to the last key's release"
((hung < 6 * QUESTION_TIMEOUT_MS + 1500)) || e2e_fail "the hung host held the keys for ${hung} ms"
kill -CONT "$pid"
echo "PASS"
