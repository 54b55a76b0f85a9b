#!/bin/bash
# VBScript macros on keys reach every outside link through the automation object, each against our own
# peer: the stand-in SimConnect.dll records the events, texts and variables and delivers a value that
# the script reads back; the FSUIPC peer serves offsets that the script reads and writes; the X-Plane
# host runs our plug-in over the stand-in plug-in library and shows the datarefs written; the stand-in
# DirectInput offers a controller whose button, axis and axis handler the script uses.
source "$(dirname "$0")/lib.sh"
e2e_init
export WINEDEBUG=-all,warn+debugstr

e2e_device_ids
e2e_copy "$KEYMESH_BIN/SimConnect.dll" "$KEYMESH_BIN/peers/dinput8.dll" "$KEYMESH_BIN/XPLM_64.dll" \
    "$KEYMESH_BIN/KeymeshXPlane.xpl"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}dinput8=n,b"

# pads LINE...: replaces the controllers' description at once, as the stand-in reads it.
pads() {
    printf '%s\n' "$@" >gamepads.tmp && mv gamepads.tmp gamepads.txt || e2e_fail "cannot write gamepads.txt"
}
# Button 3 held, Rz (slot 5) at 1000.
pads "pad 1 12 Test Stick" "button 1 2 128" "slot 1 5 1000"
printf '%s\n' "sim/int int rw 42" "sim/float float rw 0.1" "sim/double double ro 47.25" \
    "sim/ints intarray rw 1 2 3" "sim/floats floatarray rw 0.5 0.25" "sim/tail data rw N123KM" >table.txt

# Waits for the script's Debug line that starts with PREFIX and prints it.
debug_line() {
    e2e_wait_file keymesh.out "OutputDebugStringA \"$1"
    grep -o "OutputDebugStringA \"$1[^\"]*" keymesh.out | tail -n1 | sed 's/^OutputDebugStringA "//'
}

routines=$'Sub OnRz(d, a, v)\r\n  Debug "axis " & d & " " & a & " " & v\r\nEnd Sub'
e2e_keymesh_config "<ScriptLanguage>VBScript</ScriptLanguage><ScriptRoutines>$(e2e_xml_text "$routines")</ScriptRoutines>" \
    'Q|81|down|SCR|FSXEvent "GEAR_TOGGLE", -1 : FSXtext "hello" : RegisterFSXVariable "PLANE ALTITUDE", "feet" : SetFSXVariable "FLAPS HANDLE INDEX", "number", 2.5' \
    'W|87|down|SCR|Debug "fsx=" & GetFSXVariable("PLANE ALTITUDE") & " " & GetFSXVariable("FLAPS HANDLE INDEX")' \
    'E|69|down|SCR|Debug "fsuipc=" & GetFSUIPCString(&H3D00, 24) & "|" & GetFSUIPCRaw(&H560, 3) & "|" & GetFSUIPCInt(&H560, 2) : SetFSUIPCInt &HBC8, 2, -1 : SetFSUIPCFloat &H2000, 4, 1.5 : Debug "back=" & GetFSUIPCRaw(&HBC8, 2) & "|" & GetFSUIPCInt(&HBC8, 2) & "|" & GetFSUIPCFloat(&H2000, 4)' \
    'R|82|down|SCR|Debug "xpl=" & TypeName(GetXplVariable("sim/float")) & " " & GetXplVariable("sim/float") & " " & GetXplArrayItem("sim/ints", 2) & " " & GetXplVariable("sim/tail") & " " & TypeName(GetXplVariable("sim/double"))' \
    'T|84|down|SCR|SetXplVariable "sim/int", -7 : SetXplArrayItem "sim/floats", 1, 0.75 : SetXplVariable "sim/tail", "D-EKMX"' \
    'Y|89|down|SCR|Debug "game=" & IsButtonPressed("test stick", 3) & " " & IsButtonPressed("Test Stick", 1) & " " & GetAxis("Test Stick", "rz") : RegisterAxisEvent "Test Stick", "rz", "OnRz", 500 : RegisterAxisEvent "Nope", "x", "OnRz", 1'

e2e_start fsuipc fsuipcpeer.exe /set 3D00=4E3132334B4D00 /set 560=0A00FF
e2e_start xplane xplhost.exe KeymeshXPlane.xpl table.txt dump.txt
e2e_wait_window UIPCMAIN "FSUIPC peer"
e2e_wait_file dump.txt "sim/tail"
e2e_start_typing_setup DEBUG:GEN:FSX:FSUIPC:XPL:GAME
e2e_wait_file simconnect-calls.txt 'SubscribeToSystemEvent 1 2 "SimStop"'

# --- SimConnect: the event with its 32-bit data, the text, a variable requested and one written; the
# simulator then sends the requested one, which the script reads back (the written one was never
# requested: integer 0).
e2e_type q
e2e_wait_file simconnect-calls.txt 'SetDataOnSimObject'
e2e_expect_equal "SimConnect calls of the script" \
    "$(printf '%s\n' 'MapClientEventToSimEvent 1 3 "GEAR_TOGGLE"' 'TransmitClientEvent 1 0 3 4294967295 1 16' \
        'Text 1 256 3.0 0 6 "hello"' 'AddToDataDefinition 1 1 "PLANE ALTITUDE" "feet" 4 0 4294967295' \
        'RequestDataOnSimObject 1 1 1 0 4 1 0 0 0' \
        'AddToDataDefinition 1 2 "FLAPS HANDLE INDEX" "number" 4 0 4294967295' 'SetDataOnSimObject 1 2 0 0 0 8 2.5')" \
    "$(grep -E '^(Map|Transmit|Text|AddTo|Request|SetData)' simconnect-calls.txt)"
printf '%s\n' "float 1 1 1234.5" >>simconnect-commands.txt
e2e_wait_file simconnect-calls.txt 'Dispatch 8 '
e2e_type w
e2e_expect_equal "SimConnect values read by the script" "fsx=1234.5 0" "$(debug_line fsx=)"

# --- FSUIPC: offsets read as text, hex and integer, written and read back.
e2e_type e
e2e_expect_equal "FSUIPC reads" "fsuipc=N123KM|0A00FF|10" "$(debug_line fsuipc=)"
e2e_expect_equal "FSUIPC writes read back" "back=FFFF|65535|1.5" "$(debug_line back=)"

# --- X-Plane: values keep their kind (a float dataref is a Single); writes reach the datarefs.
e2e_type r
e2e_expect_equal "X-Plane reads" "xpl=Single 0.1 3 N123KM Double" "$(debug_line xpl=)"
e2e_type t
deadline=$((SECONDS + E2E_TIMEOUT))
until grep -qx "sim/int int rw -7" dump.txt && grep -qx "sim/floats floatarray rw 0.5 0.75" dump.txt &&
    grep -qx "sim/tail data rw D-EKMX" dump.txt; do
    ((SECONDS < deadline)) || { cat dump.txt >&2; e2e_fail "the X-Plane writes did not reach the datarefs"; }
    sleep 0.1
done

# --- Game controller: the held button, the axis, and a handler that runs when Rz moves beyond 500.
e2e_type y
e2e_expect_equal "game button and axis" "game=-128 0 1000" "$(debug_line game=)"
e2e_expect_equal "first axis event" "axis Test Stick Rz 1000" "$(debug_line axis)"
pads "pad 1 12 Test Stick" "button 1 2 128" "slot 1 5 1400"
sleep 0.5
pads "pad 1 12 Test Stick" "button 1 2 128" "slot 1 5 2000"
e2e_wait_file keymesh.out 'OutputDebugStringA "axis Test Stick Rz 2000'
(($(e2e_count keymesh.out 'OutputDebugStringA "axis Test Stick Rz 1400') == 0)) ||
    e2e_fail "a change within the delta raised an axis event"
grep -q 'ERR:Device Nope not found\.' <<<"$(e2e_wintool text TKeymeshForm Keymesh)" ||
    e2e_fail "the unknown device is not on the Error log page"

e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
for line in "Event GEAR_TOGGLE (3) sent to FSX with param -1." "FSX:Received var value: index 0 = 1234.500" \
    "FSUIPC: Connected, dwResult 0" "FSUIPC: Variable 0BC8 set to -1" "Received result of type Single" \
    "Registered var sim/int at address" "Registered handler for dev Test Stick axis RZ proc OnRz." \
    "Dev Test Stick axis Rz change to 2000."; do
    grep -qF -- ": $line" debug.log || { e2e_show_tail debug.log; e2e_fail "debug.log lacks '$line'"; }
done
echo "PASS"
