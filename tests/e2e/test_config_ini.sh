#!/bin/bash
# A legacy keymesh.ini (ANSI code page) with a device name and macros on that device: the start
# names the keyboard and links the macros (the key fires), the close writes keymesh.xml with the same
# content in UTF-8, and the next start reads the XML file even with an INI file beside it.
source "$(dirname "$0")/lib.sh"
e2e_init
e2e_device_ids

# "Caf\xe9" is "Café" in the ANSI code page (1252 here); Macro.3 follows a gap and must not load.
{
    printf '[Settings]\r\nMinimizeToTray=0\r\n\r\n'
    printf '[Keyboard.0]\r\nSystemID=%s\r\nName=Pad\r\n\r\n' "$E2E_KEYBOARD_ID"
    printf '[Macro.0]\r\nKeyboard=Pad\r\nName=Caf\xe9\r\nKeyCode=0x58\r\nDirection=down\r\nAction=SEQ\r\nSequence=q\r\n\r\n'
    printf '[Macro.1]\r\nKeyboard=Pad\r\nName=Gear up\r\nKeyCode=88\r\nDirection=UP\r\nAction=SEQ\r\n\r\n'
    printf '[Macro.3]\r\nKeyboard=Pad\r\nName=Ghost\r\nKeyCode=90\r\nAction=SEQ\r\nSequence=z\r\n'
} >keymesh.ini

e2e_start keylog keylog.exe KeyLog keylog.txt
e2e_wait_window KeymeshKeyLog KeyLog

# X on the keyboard named Pad fires Café (types q) and its release goes to Gear up: the window sees
# only the q. Without the link to the device neither macro would match and x would arrive.
type_x_expect_q() {
    local before
    e2e_focus KeyLog keylog.txt
    before=$(wc -l <keylog.txt)
    e2e_type x
    e2e_wait_file keylog.txt "KEYUP 81"
    e2e_expect_equal "keys that reached the window ($1)" "KEYDOWN 81|CHAR 113|KEYUP 81" \
        "$(tail -n +$((before + 1)) keylog.txt | grep -E '^(KEY|CHAR)' | grep -vE ' 16$' | paste -sd'|')"
}

e2e_start keymesh keymesh.exe DEBUG
e2e_wait_state TKeymeshForm Keymesh visible
type_x_expect_q "INI start"
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "the INI start failed"
grep -q "Fired macro Caf" debug.log || { e2e_show_tail debug.log; e2e_fail "debug.log shows no firing of Café"; }

[ -f keymesh.xml ] || e2e_fail "the close wrote no keymesh.xml"
iconv -f UTF-8 -t UTF-8 keymesh.xml >/dev/null || e2e_fail "keymesh.xml is not UTF-8"
e2e_expect_equal "macros written" "Café|Gear up" \
    "$(sed -n '/<Macros>/,/<\/Macros>/s/^      <Name>\(.*\)<\/Name>\r\?$/\1/p' keymesh.xml | paste -sd'|')"
e2e_expect_equal "devices of the macros" 2 "$(grep -c '<Device>Pad</Device>' keymesh.xml)"
grep -q Ghost keymesh.xml && e2e_fail "the macro after the gap was loaded"
e2e_xml_flat keymesh.xml |
    grep -qF "<Keyboard><Name>Pad</Name><SystemID>$(e2e_xml_text "$E2E_KEYBOARD_ID")</SystemID></Keyboard>" ||
    e2e_fail "keymesh.xml does not name the keyboard Pad"
grep -q '<Direction>up</Direction>' keymesh.xml || e2e_fail "Gear up lost its direction"
cp keymesh.xml from-ini.xml

# The XML file wins over an INI file beside it, and a start and a close change nothing in it.
printf '[Macro.0]\r\nName=FromIni\r\nKeyCode=65\r\nAction=SEQ\r\n' >keymesh.ini
rm -f debug.log
e2e_start keymesh keymesh.exe DEBUG
e2e_wait_state TKeymeshForm Keymesh visible
type_x_expect_q "XML start"
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "the XML start failed"
cmp -s from-ini.xml keymesh.xml || { diff from-ini.xml keymesh.xml >&2; e2e_fail "keymesh.xml changed"; }
echo "PASS"
