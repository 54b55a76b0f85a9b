#!/bin/bash
# Keymesh as an automation server: /unregserver and /regserver change the per-user registry (also
# while Keymesh runs) and end at once; the system's own cscript creates Keymesh.KeymeshIntf and calls
# methods of the running program, also while a start-up box is up; a start by COM is no configuration
# name.
source "$(dirname "$0")/lib.sh"
e2e_init
export WINEDEBUG=-all,warn+debugstr
key='HKCU\Software\Classes\Keymesh.KeymeshIntf'
clsid='HKCU\Software\Classes\CLSID\{F14C67A3-8574-4174-817E-C657FC3015E6}'

registered() {
    wine reg query "$1" </dev/null >/dev/null 2>&1
}

timeout 60 wine keymesh.exe /unregserver </dev/null || e2e_fail "/unregserver failed"
! registered "$key" && ! registered "$clsid" || e2e_fail "/unregserver left the class registered"
timeout 60 wine keymesh.exe -REGSERVER </dev/null || e2e_fail "/regserver failed"
registered "$key" || e2e_fail "/regserver did not register the ProgID"
server=$(wine reg query "$clsid\\LocalServer32" </dev/null 2>/dev/null | tr -d '\r')
[[ $server == *keymesh.exe* ]] || e2e_fail "LocalServer32 is '$server'"
[ ! -e keymesh.xml ] || e2e_fail "/regserver started the program"

# Another window in front: a script's keys are held back while Keymesh's own window is.
e2e_start_typing_setup

# While Keymesh runs, the switches still update the registry instead of bringing it forward.
timeout 60 wine keymesh.exe /unregserver </dev/null || e2e_fail "/unregserver failed while running"
! registered "$key" || e2e_fail "/unregserver while running left the ProgID"
timeout 60 wine keymesh.exe /regserver </dev/null || e2e_fail "/regserver failed while running"
registered "$key" || e2e_fail "/regserver while running did not register"

cat >client.vbs <<'VBS'
Set k = CreateObject("Keymesh.KeymeshIntf")
k.SetBuffer "out"
k.AddToBuffer "side"
WScript.Echo "buffer=" & k.GetBuffer()
WScript.Echo "pad=" & k.StrRPad("ab", "*", 4)
k.Debug "from-cscript"
On Error Resume Next
k.SendKeys "{TAB x}"
WScript.Echo "error=" & Err.Description
VBS
out=$(e2e_cscript client.vbs)
e2e_note "cscript said: ${out//$'\n'/ | }"
[[ $out == *"buffer=outside"* ]] || e2e_fail "cscript: $out"
[[ $out == *"pad=ab**"* ]] || e2e_fail "cscript: $out"
[[ $out == *"error='X' is not a valid integer value"* ]] || e2e_fail "cscript: $out"
e2e_wait_file keymesh.out 'OutputDebugStringA "from-cscript"'

e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "keymesh.exe ended with an error"

# A start by COM: the switch is no configuration name.
rm -f keymesh.xml
e2e_start com keymesh.exe -Embedding
e2e_wait_window TKeymeshForm Keymesh
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit com || e2e_fail "keymesh.exe -Embedding ended with an error"
[ -e keymesh.xml ] || e2e_fail "the start by COM did not save keymesh.xml"
ls -- *Embedding* >/dev/null 2>&1 && e2e_fail "a start by COM saved $(ls -- *Embedding*)"

# A box at start-up (here: a script that does not compile) keeps no client waiting: the class is
# offered before it, and the client's calls are served while the box is up.
E2E_KEYBOARD_ID='\\?\HID#absent' # the macro's device does not matter here
e2e_keymesh_config "" 'Broken|81|down|SCR|If Then'
e2e_start boxed keymesh.exe
e2e_wait_window '#32770' '*'
out=$(e2e_buffer_client "during the box" 30)
[[ $out == *"buffer=during the box"* ]] || e2e_fail "a client waited on the start-up box: '$out'"
[[ $(e2e_wintool text '#32770' '*') == *"There were errors during compilation."* ]] ||
    e2e_fail "the start-up box was gone before the client's calls"
e2e_close_window '#32770' '*'
e2e_wait_window TKeymeshForm Keymesh
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit boxed || e2e_fail "keymesh.exe ended with an error after the start-up box"
echo PASS
