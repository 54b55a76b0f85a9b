#!/bin/bash
# keymesh.exe with a SEQ macro on a key of Wine's keyboard, typing into a key-log window: the sequence
# arrives in place of the key, every other key passes unchanged and in order, also in a fast burst;
# the trigger key itself never reaches the window; a sequence that types its own trigger key does not
# fire the macro again; the diagnostic log names every firing and drops no event as stale.
source "$(dirname "$0")/lib.sh"
e2e_init

e2e_device_ids
e2e_keymesh_config "" "Q|81|down|SEQ|xyz" "J|74|down|SEQ|j!j"
e2e_start_typing_setup DEBUG

# --- Typed at a user's pace: the sequence stands exactly where the key was (the macro fires within a
# few milliseconds of its key, well before the next key 100 ms later).
k0=$(wc -l <keylog.txt) c0=$(e2e_count keylog.txt '^CHAR ')
e2e_type aqb 100
e2e_wait_count keylog.txt '^CHAR ' $((c0 + 5))
e2e_wait_file keylog.txt "KEYUP 66"
e2e_expect_equal "characters typed as a, q, b" "axyzb" "$(e2e_chars_after keylog.txt "$k0")"

# --- A sequence holding its own trigger key: the injected key belongs to no device and fires nothing,
# so one press gives the sequence once; the key typed after it shows that nothing more is coming.
k0=$(wc -l <keylog.txt) c0=$(e2e_count keylog.txt '^CHAR ')
e2e_type j
e2e_wait_count keylog.txt '^CHAR ' $((c0 + 3))
e2e_type b
e2e_wait_count keylog.txt '^KEYUP 66$' 2
e2e_expect_equal "characters of one press of j" "j!jb" "$(e2e_chars_after keylog.txt "$k0")"

# --- A burst without pause, with the trigger four times. The macro fires after the answer, so its keys
# join the input queue behind whatever was typed meanwhile: each sequence comes after the keys typed
# before its trigger, but possibly after some typed later too. What holds: the typed keys arrive
# unchanged and in order, each sequence exactly once and in order, and no trigger at all.
letters=abcdefghiklmnoprstuvw # neither the trigger nor a character of the sequence
burst=
for ((i = 0; i < 60; i++)); do
    if ((i % 15 == 10)); then burst+=q; else burst+=${letters:i%${#letters}:1}; fi
done
typed=${burst//q/}
triggers=$((${#burst} - ${#typed}))
k0=$(wc -l <keylog.txt) c0=$(e2e_count keylog.txt '^CHAR ')
start=${EPOCHREALTIME/./}
e2e_type "$burst" 0
e2e_wait_count keylog.txt '^CHAR ' $((c0 + ${#typed} + 3 * triggers))
e2e_note "burst of ${#burst} keys arrived in $(((${EPOCHREALTIME/./} - start) / 1000)) ms"
got=$(e2e_chars_after keylog.txt "$k0")
e2e_expect_equal "typed keys of the burst" "$typed" "${got//[xyz]/}"
e2e_expect_equal "sequences of the burst" "$(printf 'xyz%.0s' $(seq "$triggers"))" "${got//[^xyz]/}"
# The n-th sequence starts after the typed key that came before the n-th trigger.
before=() seen=0 n=0
for ((i = 0; i < ${#burst}; i++)); do
    [ "${burst:i:1}" == q ] && before+=("$seen") || seen=$((seen + 1))
done
seen=0
for ((i = 0; i < ${#got}; i++)); do
    case ${got:i:1} in
    x)
        ((seen >= before[n])) || e2e_fail "sequence $((n + 1)) came before the key typed ahead of its trigger: $got"
        n=$((n + 1))
        ;;
    y | z) ;;
    *) seen=$((seen + 1)) ;;
    esac
done

# The trigger never reached the window, neither pressed nor released.
(($(e2e_count keylog.txt '^(KEYDOWN|KEYUP) 81$|^CHAR 113$') == 0)) || e2e_fail "the trigger key q reached the window"
# Its sequence typed j twice: exactly two presses and two releases of j.
(($(e2e_count keylog.txt '^KEYDOWN 74$') == 2 && $(e2e_count keylog.txt '^KEYUP 74$') == 2)) ||
    e2e_fail "the trigger key j reached the window"

e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
e2e_expect_equal "firings of Q in debug.log" $((1 + triggers)) "$(e2e_count debug.log '^.*: Fired macro Q.$')"
e2e_expect_equal "firings of J in debug.log" 1 "$(e2e_count debug.log '^.*: Fired macro J.$')"
stale=$(e2e_count debug.log 'Warning: Too old message')
((stale == 0)) || { grep -A3 'Too old' debug.log >&2; e2e_fail "$stale events were dropped as stale"; }
echo "PASS"
