#!/bin/bash
# keymesh.xml as a user meets it: a damaged file is reported and kept as keymesh.xml.bad while the
# program starts with defaults; a device that is not plugged in keeps its element; a base name on the
# command line selects another file.
source "$(dirname "$0")/lib.sh"
e2e_init
e2e_device_ids
keyboard=$(e2e_xml_text "$E2E_KEYBOARD_ID")
mouse=$(e2e_xml_text "$E2E_MOUSE_ID")
throttle=$(e2e_xml_text '\\?\HID#VID_1234&PID_9999#X')

# run [ARGS...]: one start and close of keymesh.exe with these parameters.
run() {
    e2e_start keymesh keymesh.exe "$@"
    e2e_wait_state TKeymeshForm Keymesh visible
    e2e_close_window TKeymeshForm Keymesh
    e2e_wait_exit keymesh || e2e_fail "keymesh.exe $* failed"
}

# --- Devices: an element for a device that is absent in this run is written back unchanged after
# the devices present, in its own family; element names are read in any letter case.
cat >keymesh.xml <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<Config>
<devices>
<Keyboard><Name>Throttle</Name><SystemID>$throttle</SystemID></Keyboard>
<KEYBOARD><systemid>$keyboard</systemid><name>Pad</name></KEYBOARD>
<Mouse><Name>Rodent</Name><SystemID>$mouse</SystemID></Mouse>
</devices>
<Macros>
<macro><DEVICE>Throttle</DEVICE><name>Gear</name><KEYCODE>71</KEYCODE><Action>SEQ</Action></macro>
<Macro><Device>Pad</Device><Name>Dropped</Name><Action>seq</Action></Macro>
</Macros>
</Config>
EOF
run
e2e_expect_equal "Devices written" \
    "<Devices><Keyboard><Name>Pad</Name><SystemID>$keyboard</SystemID></Keyboard><Keyboard><Name>Throttle</Name><SystemID>$throttle</SystemID></Keyboard><Mouse><Name>Rodent</Name><SystemID>$mouse</SystemID></Mouse></Devices>" \
    "$(e2e_xml_flat keymesh.xml | grep -o '<Devices>.*</Devices>')"
e2e_xml_flat keymesh.xml | grep -qF "<Macro><Device>Throttle</Device><Name>Gear</Name><KeyCode>71</KeyCode>" ||
    e2e_fail "the macro of the absent device was not written back"
grep -q Dropped keymesh.xml && e2e_fail "a macro with the action 'seq' was loaded"

# --- A damaged file: cut off in the middle, or saved in the ANSI code page under its UTF-8
# declaration. The message box names the error, the damaged bytes stay in keymesh.xml.bad (the second
# damaged start beside the first one's copy, in keymesh.xml.bad2), the window comes up and the close
# writes a complete UTF-8 file.
head -c $(($(stat -c %s keymesh.xml) / 2)) keymesh.xml >cut-off.xml
sed 's|<Name>Gear</Name>|<Name>Gear\xe9</Name>|' keymesh.xml >ansi.xml
LC_ALL=C grep -q $'\xe9' ansi.xml || e2e_fail "cannot make ansi.xml"
for damaged in cut-off.xml ansi.xml; do
    case $damaged in cut-off.xml) copy=keymesh.xml.bad ;; *) copy=keymesh.xml.bad2 ;; esac
    cp $damaged keymesh.xml
    e2e_start keymesh keymesh.exe
    e2e_wait_window '#32770' 'Keymesh for FS'
    message=$(e2e_wintool text '#32770' 'Keymesh for FS')
    case $message in
    *"Error during configuration load ("*) ;;
    *) e2e_fail "the message box about $damaged says: $message" ;;
    esac
    cmp -s $damaged $copy || e2e_fail "$copy does not hold $damaged"
    e2e_close_window '#32770' 'Keymesh for FS'
    e2e_wait_state TKeymeshForm Keymesh visible
    e2e_close_window TKeymeshForm Keymesh
    e2e_wait_exit keymesh || e2e_fail "the start with $damaged failed"
    grep -q '^<Config>' keymesh.xml && grep -q '^</Config>' keymesh.xml || e2e_fail "no complete file after $damaged"
    iconv -f UTF-8 -t UTF-8 keymesh.xml >/dev/null || e2e_fail "the file written after $damaged is not UTF-8"
    grep -qF "<SystemID>$keyboard</SystemID>" keymesh.xml || e2e_fail "the file after $damaged lacks the keyboard"
    cmp -s $damaged $copy || e2e_fail "the close changed $copy"
done
cmp -s cut-off.xml keymesh.xml.bad || e2e_fail "the second damaged start changed the first one's copy"

# --- A base name, also between blanks: cockpit.xml is read and written, keymesh.xml is left alone.
rm keymesh.xml keymesh.xml.bad keymesh.xml.bad2
printf '<Config><Macros><Macro><Name>Cockpit macro</Name><KeyCode>70</KeyCode></Macro></Macros></Config>' >cockpit.xml
for param in cockpit " cockpit "; do
    run "$param"
    [ ! -e keymesh.xml ] || e2e_fail "'$param' wrote keymesh.xml"
    grep -q '^  <Devices>' cockpit.xml || e2e_fail "'$param' did not write cockpit.xml"
    grep -q '<Name>Cockpit macro</Name>' cockpit.xml || e2e_fail "'$param' did not read cockpit.xml"
done
e2e_expect_equal "configuration files" "ansi.xml cockpit.xml cut-off.xml" "$(ls ./*.xml* | sed 's|^\./||' | paste -sd' ')"
echo "PASS"
