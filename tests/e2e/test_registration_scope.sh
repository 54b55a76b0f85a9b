#!/bin/bash
# /regserver and /unregserver keep to this user's registration: a machine-wide registration of the
# class that names another program is neither replaced nor removed. Under Wine, whose COM does not see
# per-user classes, the copy that Keymesh puts into the machine's view for itself goes again with
# /unregserver.
source "$(dirname "$0")/lib.sh"
e2e_init
machine='HKLM\Software\Classes'
user='HKCU\Software\Classes'
clsid='CLSID\{F14C67A3-8574-4174-817E-C657FC3015E6}'
progid='Keymesh.KeymeshIntf'
other='"C:\Program Files\Other\keymesh.exe"'

registered() {
    wine reg query "$1" </dev/null >/dev/null 2>&1
}
machine_server() {
    wine reg query "$machine\\$clsid\\LocalServer32" /ve </dev/null 2>/dev/null | tr -d '\r' |
        sed -n 's/.*REG_SZ[[:space:]]*//p'
}
keymesh() {
    timeout 60 wine keymesh.exe "$1" </dev/null || e2e_fail "keymesh.exe $1 failed"
}
remove_machine_keys() {
    wine reg delete "$machine\\$clsid" /f </dev/null >/dev/null 2>&1
    wine reg delete "$machine\\$progid" /f </dev/null >/dev/null 2>&1
}
# The prefix outlives this test: leave no machine-wide keys behind, also after a failure.
trap 'rc=$?; remove_machine_keys; (exit $rc); e2e_cleanup' EXIT

# --- Another program's machine-wide registration stays as it is.
remove_machine_keys
wine reg add "$machine\\$clsid\\LocalServer32" /ve /d "$other" /f </dev/null >/dev/null 2>&1 ||
    e2e_fail "cannot plant the machine-wide class"
wine reg add "$machine\\$progid\\CLSID" /ve /d '{F14C67A3-8574-4174-817E-C657FC3015E6}' /f </dev/null >/dev/null 2>&1 ||
    e2e_fail "cannot plant the machine-wide ProgID"
keymesh /regserver
registered "$user\\$progid" || e2e_fail "/regserver did not register for the user"
e2e_expect_equal "machine-wide server after /regserver" "$other" "$(machine_server)"
keymesh /unregserver
! registered "$user\\$progid" && ! registered "$user\\$clsid" || e2e_fail "/unregserver left the user's class"
e2e_expect_equal "machine-wide server after /unregserver" "$other" "$(machine_server)"
registered "$machine\\$progid" || e2e_fail "/unregserver removed another program's ProgID"

# --- Without it, Wine's COM needs Keymesh's own copy, which /unregserver takes away again.
remove_machine_keys
keymesh /regserver
[[ $(machine_server) == *keymesh.exe* ]] || e2e_fail "no machine-wide copy under Wine: '$(machine_server)'"
keymesh /unregserver
! registered "$machine\\$clsid" && ! registered "$machine\\$progid" || e2e_fail "/unregserver left its own copy"
echo PASS
