#!/bin/bash
# keymesh.exe and the SimConnect link under Wine, against the stand-in SimConnect.dll of tools/: without
# the library the link is not available and its controls are disabled; with it the status bar follows
# the connection, a simulator macro on a key sends its event with its parameter and text, records that
# are damaged or unknown are logged and change nothing, and after the simulator quits the "SimConnect"
# button connects again.
source "$(dirname "$0")/lib.sh"
screenshot=$(cd "$(dirname "$0")/../../scripts" && pwd)/screenshot
e2e_init

# simconnect_button: prints "enabled X Y" or "disabled X Y" for the toolbar's "SimConnect" button.
simconnect_button() {
    e2e_wintool button TKeymeshForm Keymesh SimConnect
}

click_simconnect_button() {
    local state x y
    read -r state x y <<<"$(simconnect_button)"
    [ "$state" == enabled ] || e2e_fail "the SimConnect button is '$state'"
    # A click into a window in the background only brings it to the front: activate it first.
    e2e_focus Keymesh
    xdotool mousemove "$x" "$y" sleep 0.2 click 1 || e2e_fail "xdotool click failed"
}

command_to_simulator() {
    printf '%s\n' "$1" >>simconnect-commands.txt
}

# --- Without SimConnect.dll: not available, the button disabled for good.
e2e_start keymesh keymesh.exe
e2e_wait_window TKeymeshForm Keymesh
e2e_wait_status 0 "SimConnect not available"
e2e_expect_equal "panel 2 without the library" "SimConnect.dll NOT FOUND" "$(e2e_status_panel 2)"
[[ $(simconnect_button) == disabled* ]] || e2e_fail "the SimConnect button is not disabled: $(simconnect_button)"
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"

# --- With the stand-in, while the simulator is not running yet.
e2e_copy "$KEYMESH_BIN/SimConnect.dll"
touch simconnect-offline
e2e_device_ids
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<Config><General/><Devices><Keyboard><Name>Pad</Name><SystemID>$(e2e_xml_text "$E2E_KEYBOARD_ID")</SystemID></Keyboard></Devices><Macros>"
    echo "<Macro><Device>Pad</Device><Name>Gear</Name><KeyCode>81</KeyCode><Direction>down</Direction><Action>SIMC</Action>"
    echo "<SCEvent>GEAR_TOGGLE</SCEvent><SCText>1</SCText><SCParams>5;-1</SCParams></Macro>"
    echo "<Macro><Device>Pad</Device><Name>Flaps</Name><KeyCode>87</KeyCode><Direction>down</Direction><Action>SIMC</Action>"
    echo "<SCEvent>FLAPS_UP</SCEvent><SCText>0</SCText><SCParams></SCParams></Macro>"
    echo "</Macros></Config>"
} >keymesh.xml
e2e_start_typing_setup DEBUG
e2e_wait_status 0 "Not Connected"
e2e_expect_equal "panel 2 with the library" "SimConnect.dll Loaded" "$(e2e_status_panel 2)"
e2e_wait_file simconnect-calls.txt 'Open "Keymesh" 1026 0 0 -> failed'

# --- The simulator starts; the user connects.
rm simconnect-offline
click_simconnect_button
e2e_wait_status 0 "Connected"
[[ $(simconnect_button) == disabled* ]] || e2e_fail "the SimConnect button stays enabled while connected"
e2e_wait_file simconnect-calls.txt 'SubscribeToSystemEvent 1 2 "SimStop"'
e2e_expect_equal "connection and subscriptions" \
    "$(printf '%s\n' 'Open "Keymesh" 1026 0 0 -> 1' 'Dispatch 2 308' 'SubscribeToSystemEvent 1 1 "SimStart"' 'SubscribeToSystemEvent 1 2 "SimStop"')" \
    "$(grep -E '^(Open|Dispatch|Subscribe)' simconnect-calls.txt | grep -v failed)"

# --- Simulator macros on keys: the event with the next parameter, the text when asked for.
e2e_focus KeyLog keylog.txt
e2e_type qqw 100
e2e_wait_count simconnect-calls.txt '^TransmitClientEvent' 3
e2e_expect_equal "calls of the three key presses" \
    "$(printf '%s\n' 'MapClientEventToSimEvent 1 3 "GEAR_TOGGLE"' 'TransmitClientEvent 1 0 3 5 1 16' \
        'Text 1 256 3.0 0 7 "Gear 5"' 'TransmitClientEvent 1 0 3 4294967295 1 16' \
        'Text 1 256 3.0 0 16 "Gear 4294967295"' 'MapClientEventToSimEvent 1 4 "FLAPS_UP"' \
        'TransmitClientEvent 1 0 4 0 1 16')" \
    "$(grep -E '^(Map|Transmit|Text)' simconnect-calls.txt)"
(($(e2e_count keylog.txt '^(KEYDOWN|KEYUP) (81|87)$') == 0)) || e2e_fail "a trigger key reached the window"

# --- Records the link does not expect: too short, an id whose low byte reads as OPEN, an unknown
# event, an exception. Each is logged; the link stays connected.
command_to_simulator "raw 5 0102"
command_to_simulator "raw 24 180000000400000002010000"
command_to_simulator "event 9 7"
command_to_simulator "exception 7 4 1"
e2e_wait_count simconnect-calls.txt '^Dispatch ' 5
e2e_wintool ping TKeymeshForm Keymesh 10 || e2e_fail "Keymesh does not answer after the damaged records"
e2e_expect_equal "panel 0 after the damaged records" "Connected" "$(e2e_status_panel 0)"
e2e_expect_equal "subscriptions after the damaged records" 2 "$(e2e_count simconnect-calls.txt '^Subscribe')"

# --- The simulator quits; once it runs again the button connects anew and events are mapped afresh.
command_to_simulator quit
e2e_wait_status 0 "FSX quit"
click_simconnect_button
e2e_wait_status 0 "Connected"
e2e_wait_file simconnect-calls.txt 'Open "Keymesh" 1026 0 0 -> 2'
e2e_focus KeyLog keylog.txt
e2e_type q
e2e_wait_file simconnect-calls.txt 'TransmitClientEvent 2 0 3 5 1 16'
e2e_wait_file simconnect-calls.txt 'MapClientEventToSimEvent 2 3 "GEAR_TOGGLE"'

if [ -n "${E2E_SHOT:-}" ]; then
    "$screenshot" "$E2E_SHOT" || echo "no screenshot taken" >&2
fi
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"
for line in "Stand-in Simulator 10.0.61472.0" "SimConnect 10.0.61259.0" "Event GEAR_TOGGLE registered as 3" \
    "Event GEAR_TOGGLE (3) sent to FSX with param 5." "Event GEAR_TOGGLE (3) sent to FSX with param -1." \
    "Event FLAPS_UP (4) sent to FSX with param 0." "FSX:Record too short: cbData=5" "FSX:Unknown dwID: 258" \
    "FSX:Unknown SC Event 9, data 7" "***** EXCEPTION=7  SendID=4  Index=1  cbData=24"; do
    grep -qF -- ": $line"$'\r' debug.log || { e2e_show_tail debug.log; e2e_fail "debug.log lacks '$line'"; }
done
echo "PASS"
