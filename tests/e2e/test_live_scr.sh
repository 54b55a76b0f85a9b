#!/bin/bash
# keymesh.exe with SCR macros on keys of Wine's keyboard, typing into a key-log window: VBScript and
# JScript macros call the object's methods bare and as Keymesh.X and call the shared routines; their
# keys arrive through SendKeys in place of the trigger; Debug lines reach the debugger output and the
# Error log page. Also measures the time from a key to the end of its macro's script.
source "$(dirname "$0")/lib.sh"
e2e_init
export WINEDEBUG=-all,warn+debugstr

e2e_device_ids

# --- VBScript: a bare call, a call through Keymesh, a routine, the buffer, a 64-bit result.
routines=$'Sub Twice(t)\r\n  SendKeys t & t\r\nEnd Sub'
e2e_keymesh_config "<ScriptLanguage>VBScript</ScriptLanguage><ScriptRoutines>$(e2e_xml_text "$routines")</ScriptRoutines>" \
    'Q|81|down|SCR|SendKeys "vb"' \
    'W|87|down|SCR|Keymesh.SendKeys "k" : Twice "r" : Debug "dbg-vb " & Keymesh.StrRPad("ab", "*", 4)' \
    'E|69|down|SCR|SetBuffer "4" : AddToBuffer "2" : SendKeys GetBuffer() & CStr(GetFSUIPCInt(0, 8) + 5)' \
    'R|82|down|SCR|Debug "t-end"'
e2e_start_typing_setup DEBUG

k0=$(wc -l <keylog.txt) c0=$(e2e_count keylog.txt '^CHAR ')
e2e_type aqb 100
e2e_wait_count keylog.txt '^CHAR ' $((c0 + 4))
e2e_wait_file keylog.txt "KEYUP 66"
e2e_expect_equal "VBScript: SendKeys bare" "avbb" "$(e2e_chars_after keylog.txt "$k0")"

k0=$(wc -l <keylog.txt) c0=$(e2e_count keylog.txt '^CHAR ')
e2e_type w
e2e_wait_count keylog.txt '^CHAR ' $((c0 + 3))
e2e_type e
e2e_wait_count keylog.txt '^CHAR ' $((c0 + 6))
e2e_expect_equal "VBScript: Keymesh.SendKeys, a routine, the buffer, VT_I8" "krr425" "$(e2e_chars_after keylog.txt "$k0")"
e2e_wait_file keymesh.out 'OutputDebugStringA "dbg-vb ab**"'

# Time from the key to the end of its script: the key's press reaches xdotool's display at t0, the
# script's Debug line is the last thing it does.
t0=${EPOCHREALTIME/./}
e2e_type r 0
e2e_wait_file keymesh.out 't-end'
e2e_note "one SCR macro, from the key to the end of its script (polled): $(((${EPOCHREALTIME/./} - t0) / 1000)) ms"

log=$(e2e_wintool text TKeymeshForm Keymesh)
grep -q 'DBG:dbg-vb ab\*\*' <<<"$log" || e2e_fail "the Debug line is not on the Error log page"
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
grep -q 'Fired macro W' debug.log || e2e_fail "debug.log names no firing of W"

# --- JScript: the same calls in the other language.
e2e_keymesh_config "<ScriptLanguage>JScript</ScriptLanguage><ScriptRoutines>function twice(t) { SendKeys(t + t); }</ScriptRoutines>" \
    'Q|81|down|SCR|Keymesh.SendKeys("js"); twice("o"); SendKeys(String(Axis2Int(65535, 0, 100)));' \
    'W|87|down|SCR|var r; try { r = "ok " + (GetFSUIPCInt(0, 4) + 7); } catch (e) { r = "error " + (e.number & 0xFFFF) + " " + e.message; } Debug("i8-js " + r); SendKeys("7"); Debug("dbg-js");'
e2e_start keymesh keymesh.exe
e2e_wait_window TKeymeshForm Keymesh
e2e_wait_active Keymesh
e2e_focus KeyLog keylog.txt
k0=$(wc -l <keylog.txt) c0=$(e2e_count keylog.txt '^CHAR ')
e2e_type q
e2e_wait_count keylog.txt '^CHAR ' $((c0 + 7))
e2e_type w
e2e_wait_count keylog.txt '^CHAR ' $((c0 + 8))
e2e_expect_equal "JScript: Keymesh.SendKeys, a routine, Axis2Int" "jsoo1007" "$(e2e_chars_after keylog.txt "$k0")"
e2e_wait_file keymesh.out 'OutputDebugStringA "dbg-js"'
# What JScript makes of GetFSUIPCInt's 64-bit result (VT_I8), for the record.
e2e_note "JScript and VT_I8: $(grep -o 'i8-js [^"]*' keymesh.out)"
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
echo "PASS"
