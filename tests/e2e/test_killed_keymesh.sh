#!/bin/bash
# Keymesh killed outright (kill -9) while keys are typed into another program: every key of the stream
# arrives once and in order, the keys after the kill pass without waiting on the hook's time-out, and
# a key that had a macro is no longer withheld. Keymesh started again sets its hook although the key
# log still holds the state of the killed one, and the key log, which ran through it all, asks the new
# Keymesh from its next key on: the trigger is withheld and fires its macro again.
source "$(dirname "$0")/lib.sh"
e2e_init
QUESTION_TIMEOUT_MS=300 # km::hook::QuestionTimeoutMs

e2e_device_ids
e2e_keymesh_config "" "Q|81|down|SEQ|xyz"
e2e_start_typing_setup --times

# The macro works before the kill: q is withheld and its sequence arrives.
c0=$(e2e_count keylog.txt '^CHAR ')
e2e_type q
e2e_wait_count keylog.txt '^CHAR ' $((c0 + 3))

# 800 presses of A, 10 ms apart; Keymesh is killed after the first 100 have arrived.
PRESSES=800
for ((i = 0; i < PRESSES; i++)); do printf 'd 65\nu 65\nw 10\n'; done >stream.steps
a0=$(e2e_count keylog.txt '^KEYDOWN 65 ')
wine keyplay.exe stream.steps </dev/null 2>/dev/null | tr -d '\r' >stream.txt &
player=$!
e2e_wait_count keylog.txt '^KEYDOWN 65 ' $((a0 + 100)) 60
pid=$(e2e_wine_pid keymesh.exe)
[ -n "$pid" ] || e2e_fail "no keymesh process found"
kill -KILL "$pid"
killed_at=$(($(e2e_count keylog.txt '^KEYDOWN 65 ') - a0))
wait "$player"
e2e_wait_count keylog.txt '^KEYUP 65 ' $((a0 + PRESSES)) 120
(($(e2e_count keylog.txt '^KEYDOWN 65 ') == a0 + PRESSES)) || e2e_fail "A arrived $(($(e2e_count keylog.txt '^KEYDOWN 65 ') - a0)) times for $PRESSES presses"

# Each press's delay: keylog's receive time minus keyplay's send time. After the kill nothing waits
# for an answer: the keys pass at the pace of the window's own queue.
paste -d' ' <(awk '{ print $3 }' stream.txt) <(awk '/^KEYDOWN 65 / { sub("@", "", $3); print $3 }' keylog.txt | tail -n $PRESSES) |
    awk '{ print $2 - $1 }' >delays.txt
measured=$(tail -n +$((killed_at + 50)) delays.txt | wc -l)
((measured >= 100)) || e2e_fail "only $measured keys after the kill to measure (killed at key $killed_at)"
read -r median p99 worst <<<"$(tail -n +$((killed_at + 50)) delays.txt | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)], v[int(NR * 0.99)], v[NR] }')"
e2e_note "after the kill ($measured keys from key $((killed_at + 50))): median $((median / 1000)) ms, p99 $((p99 / 1000)) ms, max $((worst / 1000)) ms a key; load $(cut -d' ' -f1 /proc/loadavg)"
((median < QUESTION_TIMEOUT_MS * 1000 / 2)) || e2e_fail "the keys after the kill still wait: median $((median / 1000)) ms"

# The trigger passes now, with nobody to withhold it.
e2e_type qq 50
e2e_wait_count keylog.txt '^CHAR 113 ' 2
e2e_running keymesh && e2e_fail "keymesh.exe still runs"

# --- Started again, while the key log runs on with the state of the killed Keymesh.
e2e_start keymesh-again keymesh.exe
e2e_wait_window TKeymeshForm Keymesh
e2e_wait_active Keymesh
[[ $(e2e_status_panel 3) != *ERR* ]] || e2e_fail "the new Keymesh set no hook: $(e2e_status_panel 3)"
e2e_focus KeyLog keylog.txt
e2e_expect_equal "typed into the key log that outlived the killed Keymesh" xyzab \
    "$(e2e_typed_through_macro keylog.txt q 3 ab)"
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh-again || e2e_fail "the new keymesh.exe ended with an error"
echo "PASS"
