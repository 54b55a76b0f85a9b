#!/bin/bash
# The hook library in other programs: one question per key transition, carrying the key and the
# message of the transition (Keymesh matches key and direction with Raw Input); the input is withheld exactly when
# the window answers -1, also in a fast burst; mouse buttons and the wheel are asked as well, but a
# click into the dialog given to SetDialogHandle is only reported and never withheld; after FreeHook
# all input flows again.
source "$(dirname "$0")/lib.sh"
e2e_init

# Lines of FILE after the first N, matching REGEX, joined by "|"; Shift (16), which e2e_focus presses,
# is left out.
lines_after() {
    tail -n +$(($2 + 1)) "$1" | grep -E -- "$3" | grep -vE ' 16( |$)' | paste -sd'|'
}

e2e_start keylog keylog.exe KeyLog keylog.txt
e2e_wait_window KeymeshKeyLog KeyLog
# Withholds the key X (0x58) and the right mouse button.
e2e_start host hookhost.exe host.log 0x58 m516 m517 dialog
e2e_wait_file host.log READY
e2e_focus KeyLog keylog.txt

# --- Keys typed one by one: X never arrives, every transition is asked exactly once, in order.
k0=$(wc -l <keylog.txt) h0=$(wc -l <host.log)
e2e_type abxcd
e2e_wait_file keylog.txt "KEYUP 68"
e2e_wait_count host.log '^Q 257 68 ' 1
e2e_expect_equal "keys seen by the window" \
    "KEYDOWN 65|CHAR 97|KEYUP 65|KEYDOWN 66|CHAR 98|KEYUP 66|KEYDOWN 67|CHAR 99|KEYUP 67|KEYDOWN 68|CHAR 100|KEYUP 68" \
    "$(lines_after keylog.txt "$k0" '^(KEY|CHAR)')"
e2e_expect_equal "questions" \
    "Q 256 65 -> 0|Q 257 65 -> 0|Q 256 66 -> 0|Q 257 66 -> 0|Q 256 88 -> -1|Q 257 88 -> -1|Q 256 67 -> 0|Q 257 67 -> 0|Q 256 68 -> 0|Q 257 68 -> 0" \
    "$(lines_after host.log "$h0" '^Q ')"

# --- A fast burst arrives complete and in order, without a single X.
burst=$(printf 'abcdefghijklmnopqrstuvwxyz%.0s' 1 2 3 4)
burst=${burst:0:100}
expected= kept=0
for ((i = 0; i < ${#burst}; i++)); do
    c=${burst:i:1}
    [ "$c" == x ] && continue
    expected+="${expected:+|}CHAR $(printf '%d' "'$c")"
    kept=$((kept + 1))
done
k0=$(wc -l <keylog.txt) h0=$(wc -l <host.log) up0=$(e2e_count keylog.txt '^KEYUP ')
q0=$(e2e_count host.log '^Q ')
e2e_type "$burst" 0
e2e_wait_count host.log '^Q ' $((q0 + 200))
e2e_wait_count keylog.txt '^KEYUP ' $((up0 + kept))
e2e_expect_equal "characters of the burst" "$expected" "$(lines_after keylog.txt "$k0" '^CHAR ')"
(($(e2e_count keylog.txt ' 88$| 120$') == 0)) || e2e_fail "the withheld X reached the window"
e2e_expect_equal "questions of the burst" 200 "$(tail -n +$((h0 + 1)) host.log | grep -c '^Q ')"

# --- Alt, Ctrl and F10: the question names the transition the system posts (Raw Input tells which),
# and the message itself wherever the key's flags tell it (under Ctrl+Alt they do not: the hook reads no
# keyboard state, and Keymesh matches keys by key and direction).
k0=$(wc -l <keylog.txt) h0=$(wc -l <host.log)
e2e_key alt+a alt F10 ctrl+alt+a ctrl+a alt+x
xdotool keydown alt keydown ctrl keyup ctrl keyup alt
xdotool keydown ctrl keydown alt keyup alt keyup ctrl
e2e_key b
e2e_wait_file keylog.txt "KEYUP 66"
e2e_wait_count host.log '^R 257 66$' 2
raw=$(lines_after host.log "$h0" '^R ' | sed 's/R //g')
asked=$(lines_after host.log "$h0" '^Q ' | sed -E 's/Q ([0-9]+ [0-9]+) -> -?[0-9]+/\1/g')
directions() { sed -E 's/\b260 /256 /g; s/\b261 /257 /g'; }
e2e_expect_equal "transitions asked (against Raw Input)" "$(directions <<<"$raw")" "$(directions <<<"$asked")"
for sys in "261 18" "260 121" "261 17"; do # Alt alone, F10, Ctrl released under Alt
    case "|$asked|" in *"|$sys|"*) ;; *) e2e_fail "'$sys' was not asked: $asked" ;; esac
done
(($(e2e_count host.log '^Q 260 88 -> -1$') == 1)) || e2e_fail "Alt+X was not withheld"
[ -z "$(lines_after keylog.txt "$k0" ' 88$| 120$')" ] || e2e_fail "Alt+X reached the window"

# --- Mouse: left passes, right is withheld, the wheel is asked; the dialog only reports.
k0=$(wc -l <keylog.txt) h0=$(wc -l <host.log)
e2e_click KeyLog 1
e2e_click KeyLog 3
e2e_click KeyLog 4
e2e_wait_file keylog.txt "MOUSEWHEEL 120"
e2e_expect_equal "mouse messages seen by the window" "LBUTTONDOWN|LBUTTONUP|MOUSEWHEEL 120" \
    "$(lines_after keylog.txt "$k0" 'BUTTON|WHEEL')"
e2e_expect_equal "mouse questions" "Q 513 0 -> 0|Q 514 0 -> 0|Q 516 0 -> -1|Q 517 0 -> -1|Q 522 0 -> 0" \
    "$(lines_after host.log "$h0" '^Q ')"
h0=$(wc -l <host.log)
e2e_click HookHostDialog 3
e2e_wait_file host.log "DIALOG RBUTTONUP"
e2e_expect_equal "a right click into the dialog" \
    "Q 516 1 -> -1|DIALOG RBUTTONDOWN|Q 517 1 -> -1|DIALOG RBUTTONUP" \
    "$(lines_after host.log "$h0" '^(Q|DIALOG) ')"

# --- FreeHook: the host leaves, X reaches the window again and nothing is asked any more.
e2e_close_window KeymeshHookHost HookHost
e2e_wait_exit host
rc=$?
e2e_expect_equal "hookhost exit code" 0 "$rc"
e2e_wait_file host.log "FREE 1"
e2e_focus KeyLog keylog.txt
e2e_type x
e2e_wait_file keylog.txt "CHAR 120"
echo "PASS"
