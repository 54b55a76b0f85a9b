#!/bin/bash
# The state the hooks read cannot be changed by a program the hook library runs in: hookprobe.exe finds
# it and tries to open it for writing, to change its view's protection and to write through the view,
# and every attempt fails; a trigger key typed into another program afterwards is still asked of
# Keymesh and withheld. A program that holds the state open while Keymesh closes does not keep the next
# Keymesh from setting its hook. Then Keymesh is stopped outright: keys that no macro uses are not asked
# about at all, so none of them waits out a question's time-out.
source "$(dirname "$0")/lib.sh"
e2e_init

QUESTION_TIMEOUT_MS=300 # km::hook::QuestionTimeoutMs

keys_after() {
    tail -n +$(($1 + 1)) keylog.txt | grep -E '^(KEY|CHAR)' | grep -vE ' 16( |$)' | sed 's/ @.*//' | paste -sd'|'
}

e2e_device_ids
# X (88) types "ok" instead of itself.
e2e_keymesh_config "" 'Mark|88|down|SEQ|ok'
e2e_start_typing_setup
[ -n "$(e2e_wine_pid keymesh.exe)" ] || e2e_fail "keymesh.exe does not run"

# --- A program of our own attacks the state.
out=$(wine hookprobe.exe </dev/null 2>/dev/null | tr -d '\r')
rc=$?
printf '%s\n' "$out"
e2e_expect_equal "the probe's verdict" "PROBE REFUSED" "$(tail -n 1 <<<"$out")"
e2e_expect_equal "hookprobe exit code" 0 "$rc"

# --- Keymesh still asks, withholds the trigger and fires its macro.
e2e_focus KeyLog keylog.txt
# x_types_ok WHEN: X, typed into the key log between two other keys, is withheld and types "ok" (b is
# typed once ok arrived: the macro's keys come from Keymesh's main thread, which a loaded machine may
# run later than the next key).
x_types_ok() {
    local k0
    k0=$(wc -l <keylog.txt)
    e2e_type a
    e2e_expect_equal "typed $1" okb "$(e2e_typed_through_macro keylog.txt x 2 b)"
    e2e_expect_equal "keys $1" \
        "KEYDOWN 65|CHAR 97|KEYUP 65|KEYDOWN 79|CHAR 111|KEYUP 79|KEYDOWN 75|CHAR 107|KEYUP 75|KEYDOWN 66|CHAR 98|KEYUP 66" \
        "$(keys_after "$k0")"
}
x_types_ok "after the probe"

# --- A program holds the state open while Keymesh closes and starts again: the new Keymesh has a name
# of its own and sets its hook.
e2e_start holder hookprobe.exe hold 60
e2e_wait_file holder.out HOLDING
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
e2e_start keymesh keymesh.exe
e2e_wait_window TKeymeshForm Keymesh
e2e_wait_active Keymesh
[[ $(e2e_status_panel 3) != *ERR* ]] || e2e_fail "no hook while the old state is held: $(e2e_status_panel 3)"
e2e_focus KeyLog keylog.txt
x_types_ok "after the restart"

# --- Keymesh stopped: a key without a macro is never asked, so it never waits.
pid=$(e2e_wine_pid keymesh.exe)
trap 'rc=$?; kill -CONT '"$pid"' 2>/dev/null; (exit $rc); e2e_cleanup' EXIT
kill -STOP "$pid"
e2e_start keylog2 keylog.exe "KeyLog timed" keylog-timed.txt times
e2e_wait_window KeymeshKeyLog "KeyLog timed"
e2e_focus "KeyLog timed" keylog-timed.txt
KEYS=20
wine keysend.exe "$KEYS" 20 0x41 </dev/null 2>/dev/null | tr -d '\r' >send.txt
e2e_wait_count keylog-timed.txt '^KEYUP 65 ' "$KEYS"
paste -d' ' <(awk '{ print $3 }' send.txt) <(awk '/^KEYDOWN 65 / { sub("@", "", $3); print $3 }' keylog-timed.txt) |
    awk '{ print $2 - $1 }' >latency.txt
e2e_expect_equal "keys sent and received" "$KEYS" "$(wc -l <latency.txt)"
slowest=$(sort -n latency.txt | tail -n 1)
e2e_note "with Keymesh stopped, the slowest of $KEYS keys without a macro took $((slowest / 1000)) ms"
((slowest < QUESTION_TIMEOUT_MS * 1000)) || e2e_fail "a key waited ${slowest} us: it was asked of a stopped Keymesh"
kill -CONT "$pid"
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
echo PASS
