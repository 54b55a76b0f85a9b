#!/bin/bash
# keymesh.exe with an up-only macro and keystroke-buffer macros on Wine's keyboard, typing into a
# key-log window: the up-only macro fires once per press on the release, and neither the press (held
# back by the probe of the ignore list) nor the release reaches the window; buffer macros collect their
# keys' characters in the buffer, which forgets them after its quiet interval, and the keys never reach
# the window either.
source "$(dirname "$0")/lib.sh"
e2e_init

e2e_device_ids
e2e_keymesh_config "<BufferTimeout>800</BufferTimeout>" "Up|85|up|SEQ|{F5}" \
    "One|49|down|BUF|" "Two|50|down|BUF|" "Three|51|down|BUF|"
e2e_start_typing_setup DEBUG

# --- Three presses of u: F5 three times, nothing of u. The b typed last shows that all of them have
# been answered (questions come in input order) and that no further F5 is on its way.
e2e_type uuu 100
e2e_wait_count keylog.txt '^KEYUP 116$' 3
e2e_type b
e2e_wait_count keylog.txt '^KEYUP 66$' 1
e2e_expect_equal "F5 presses and releases" "3 3" \
    "$(e2e_count keylog.txt '^KEYDOWN 116$') $(e2e_count keylog.txt '^KEYUP 116$')"
(($(e2e_count keylog.txt ' 85$|^CHAR 117$') == 0)) || e2e_fail "the key u reached the window"

# --- Buffer keys: 1 and 2 fill the buffer; after its quiet interval it is empty again, and 3 starts
# anew. The buffer's timer cannot be watched from outside, hence the pause; the log shows it at exit.
e2e_type 12b
e2e_wait_count keylog.txt '^KEYUP 66$' 2
sleep 1.6
e2e_type 3b
e2e_wait_count keylog.txt '^KEYUP 66$' 3
(($(e2e_count keylog.txt ' (49|50|51)$') == 0)) || e2e_fail "a buffer key reached the window"

e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
e2e_expect_equal "buffer lines in debug.log" \
    "Buffer: 1|Buffer: 12|Buffer: |Buffer clear on timeout.|Buffer: 3" \
    "$(tr -d '\r' <debug.log | grep -oE ': Buffer.*' | cut -c3- | head -n5 | paste -sd'|')"
e2e_expect_equal "firings in debug.log" "Up Up Up One Two Three" \
    "$(tr -d '\r' <debug.log | sed -nE 's/^.*: Fired macro (.*)$/\1/p' | paste -sd' ')"
# The presses of u and the releases of 1, 2, 3 are held back by the probes.
e2e_expect_equal "probe hits in debug.log" 6 "$(e2e_count debug.log 'Found in ignore list, no fire')"
stale=$(e2e_count debug.log 'Warning: Too old message')
((stale == 0)) || { grep -A3 'Too old' debug.log >&2; e2e_fail "$stale events were dropped as stale"; }
echo "PASS"
