#!/bin/bash
# The per-user installer as a user meets it, in a fresh prefix: a silent install puts the program, the
# Start menu shortcut, the automation object and the Apps & features entry in place; the installed
# Keymesh runs and saves beside itself; a newer installer run while Keymesh runs closes it the normal
# way (it saves) and keeps the macros, the damaged copy, the log and the user's own language file; an
# upgrade that changes the hook library keeps withholding in a program that holds the old one, and a
# later install removes the old library once no program holds it; the uninstaller removes what it
# installed and keeps the macros.
source "$(dirname "$0")/lib.sh"
e2e_init
root=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^project(Keymesh VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
newer=$version.1

# The installers of this build: the one scripts/package made when it is newer than the program,
# else one made here; and a newer-labelled one for the upgrade.
setup=$root/dist/package/Keymesh-$version-setup.exe
for made_from in "$KEYMESH_DIST/keymesh.exe" "$KEYMESH_DIST/$E2E_HOOK_LIBRARY" "$root/installer/Keymesh.nsi"; do
    [ "$setup" -nt "$made_from" ] || setup=
done
if [ -z "$setup" ]; then
    "$root/scripts/package" --out "$E2E_WORK/pkg" --no-zip win64 >/dev/null || e2e_fail "scripts/package failed"
    setup=$E2E_WORK/pkg/Keymesh-$version-setup.exe
fi
# The newer one carries a changed hook library, as a newer build does: this build's under another name
# of the same length, which its keymesh.exe imports.
hook_id=${E2E_HOOK_LIBRARY#Winhook-"$version"-}
hook_id=${hook_id%.dll}
new_library=Winhook-$version-$(printf '%08x' $((0x$hook_id ^ 0xffffffff))).dll
changed=$E2E_WORK/changed
mkdir -p "$changed" && cp -r "$KEYMESH_DIST"/{keymesh.exe,"$E2E_HOOK_LIBRARY",Help.rtf,lang,xplane} "$changed"/ ||
    e2e_fail "cannot copy the build to $changed"
python3 - "$changed" "$E2E_HOOK_LIBRARY" "$new_library" <<'PY' || e2e_fail "cannot rename the hook library"
import pathlib, sys
folder, old, new = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
for name in ("keymesh.exe", old):
    data = (folder / name).read_bytes()
    for encoding in ("ascii", "utf-16-le"):
        data = data.replace(old.encode(encoding), new.encode(encoding))
    (folder / name).write_bytes(data)
(folder / old).rename(folder / new)
PY
"$root/scripts/package" --out "$E2E_WORK/pkg" --dist "$changed" --version "$newer" --no-zip win64 >/dev/null ||
    e2e_fail "scripts/package --version $newer failed"
upgrade=$E2E_WORK/pkg/Keymesh-$newer-setup.exe

# A fresh prefix, copied from a pristine one made once beside the test prefix, with a wineserver of its
# own; shortcuts stay out of the host's menus.
pristine=${WINEPREFIX}-fresh
if [ ! -f "$pristine/system.reg" ]; then
    rm -rf "$pristine"
    WINEPREFIX=$pristine wineboot -i >/dev/null 2>&1
    WINEPREFIX=$pristine wineserver -w
    [ -f "$pristine/system.reg" ] || e2e_fail "cannot make a fresh prefix in $pristine"
fi
cp -a "$pristine" "$E2E_WORK/prefix" || e2e_fail "cannot copy $pristine"
export WINEPREFIX=$E2E_WORK/prefix
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
installer_cleanup() {
    local rc=$?
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    (exit $rc)
    e2e_cleanup
}
trap installer_cleanup EXIT
wineserver -p </dev/null >/dev/null 2>&1

unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
local_appdata=$(wine cmd /c echo %LOCALAPPDATA% </dev/null 2>/dev/null | tr -d '\r')
programs=$(wine cmd /c echo %APPDATA% </dev/null 2>/dev/null | tr -d '\r')'\Microsoft\Windows\Start Menu\Programs'
target="$local_appdata\\Programs\\Keymesh"
folder=$(unix_path "$target")
shortcut="$(unix_path "$programs")/Keymesh.lnk"
[ -n "$folder" ] && [ "$folder" != / ] || e2e_fail "no folder for '$target'"
entry='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Keymesh'
progid='HKCU\Software\Classes\Keymesh.KeymeshIntf'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
# reg_value KEY NAME: the value's data ("" for the key's default value), or nothing.
reg_value() {
    local which=(/v "$2") name=$2
    [ -z "$2" ] && which=(/ve) name='(Default)'
    wine reg query "$1" "${which[@]}" </dev/null 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *${name//[()]/.} *REG_[A-Z_]* *//p"
}
registered() { wine reg query "$1" </dev/null >/dev/null 2>&1; }

# --- Silent install with the defaults.
timeout 120 wine "$setup" /S </dev/null >/dev/null 2>&1 || e2e_fail "the silent install failed"
for file in keymesh.exe "$E2E_HOOK_LIBRARY" Help.rtf lang/English.lng lang/Deutsch.lng uninstall.exe; do
    [ -f "$folder/$file" ] || e2e_fail "not installed: $file"
done
[ -f "$shortcut" ] || e2e_fail "no Start menu shortcut $shortcut"
e2e_expect_equal "Apps & features version" "$version" "$(reg_value "$entry" DisplayVersion)"
e2e_expect_equal "Apps & features uninstaller" "\"$target\\uninstall.exe\"" "$(reg_value "$entry" UninstallString)"
[ -z "$(reg_value "$run_key" Keymesh)" ] || e2e_fail "starts with Windows without being asked"
server=$(reg_value 'HKCU\Software\Classes\CLSID\{F14C67A3-8574-4174-817E-C657FC3015E6}\LocalServer32' '')
[[ ${server,,} == *"${target,,}\\keymesh.exe"* ]] || e2e_fail "automation server: '$server'"

# --- The installed program starts, answers a script client and saves beside itself.
e2e_start keymesh "$target\\keymesh.exe"
e2e_wait_window TKeymeshForm Keymesh
out=$(e2e_buffer_client installed)
[[ $out == *"buffer=installed"* ]] || e2e_fail "cscript: $out"
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "the installed keymesh.exe ended with an error"
[ -f "$folder/keymesh.xml" ] || e2e_fail "the installed Keymesh did not write keymesh.xml beside itself"

# --- A newer installer while Keymesh runs closes it through its window, which saves. A program that
# took input meanwhile (the key log) runs on through the upgrade with the old hook library loaded; the
# upgraded Keymesh, with its changed library, still withholds its trigger key there.
e2e_device_ids
e2e_keymesh_config "" "Q|81|down|SEQ|xyz"
cp keymesh.xml "$folder/keymesh.xml"
e2e_start keylog keylog.exe KeyLog keylog.txt
e2e_wait_window KeymeshKeyLog KeyLog
e2e_start keymesh "$target\\keymesh.exe"
e2e_wait_window TKeymeshForm Keymesh
e2e_wait_active Keymesh
e2e_focus KeyLog keylog.txt
e2e_expect_equal "typed before the upgrade" xyzab "$(e2e_typed_through_macro keylog.txt q 3 ab)"
cp "$folder/keymesh.xml" before-upgrade.xml
rm "$folder/keymesh.xml" # only a save by the closing Keymesh brings it back
timeout 120 wine "$upgrade" /S </dev/null >/dev/null 2>&1 || e2e_fail "the upgrade failed"
e2e_wait_exit keymesh 5 || e2e_fail "Keymesh closed by the installer ended with an error"
[ -f "$folder/keymesh.xml" ] || e2e_fail "Keymesh closed by the installer did not save"
[ -f "$folder/$new_library" ] || e2e_fail "the upgrade did not install $new_library"
e2e_start keymesh "$target\\keymesh.exe"
e2e_wait_window TKeymeshForm Keymesh
e2e_wait_active Keymesh
e2e_focus KeyLog keylog.txt
e2e_expect_equal "typed after the upgrade into the key log that held the old library" xyzab "$(e2e_typed_through_macro keylog.txt q 3 ab)"
e2e_close_window TKeymeshForm Keymesh
e2e_wait_exit keymesh || e2e_fail "the upgraded keymesh.exe ended with an error"
e2e_close_window KeymeshKeyLog KeyLog
e2e_wait_exit keylog || e2e_fail "the key log ended with an error"

# --- Upgrading again keeps what the user made, byte for byte.
cat >"$folder/keymesh.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Config><Macros><Macro><Device>Throttle</Device><Name>Gear</Name><KeyCode>71</KeyCode><Action>SEQ</Action><Sequence>g</Sequence></Macro></Macros></Config>
XML
cp "$folder/keymesh.xml" macros.xml
echo 'damaged <' >"$folder/keymesh.xml.bad"
echo 'log of the user' >"$folder/debug.log"
printf '[Language]\r\nDown=unten\r\n' >"$folder/lang/Mine.lng"
timeout 120 wine "$upgrade" /S /AUTOSTART </dev/null >/dev/null 2>&1 || e2e_fail "the second upgrade failed"
cmp -s macros.xml "$folder/keymesh.xml" || e2e_fail "the upgrade changed keymesh.xml"
# No program holds the old library any more: it is gone, the new one stays.
e2e_expect_equal "hook libraries after the upgrades" "$new_library" "$(cd "$folder" && ls Winhook* | paste -sd ' ')"
e2e_expect_equal "damaged copy" 'damaged <' "$(cat "$folder/keymesh.xml.bad")"
e2e_expect_equal "log" 'log of the user' "$(cat "$folder/debug.log")"
[ -f "$folder/lang/Mine.lng" ] || e2e_fail "the upgrade removed the user's language file"
e2e_expect_equal "Apps & features version after the upgrade" "$newer" "$(reg_value "$entry" DisplayVersion)"
e2e_expect_equal "Run entry" "\"$target\\keymesh.exe\"" "$(reg_value "$run_key" Keymesh)"

# --- Silent uninstall: it keeps the macros and the user's language file, and nothing else of its own.
timeout 120 wine "$target\\uninstall.exe" /S </dev/null >/dev/null 2>&1 || e2e_fail "the uninstaller failed"
deadline=$((SECONDS + E2E_TIMEOUT))
while [ -e "$folder/uninstall.exe" ]; do # it runs on from a copy of itself
    ((SECONDS < deadline)) || e2e_fail "the uninstaller did not finish"
    sleep 0.2
done
leftovers=$(cd "$folder" && find . -type f | LC_ALL=C sort | paste -sd ' ')
e2e_expect_equal "files left" "./keymesh.xml ./keymesh.xml.bad ./lang/Mine.lng" "$leftovers"
cmp -s macros.xml "$folder/keymesh.xml" || e2e_fail "the uninstaller changed keymesh.xml"
[ ! -e "$shortcut" ] || e2e_fail "the shortcut is still there"
! registered "$progid" || e2e_fail "the automation object is still registered"
! registered "$entry" || e2e_fail "the Apps & features entry is still there"
[ -z "$(reg_value "$run_key" Keymesh)" ] || e2e_fail "the Run entry is still there"
echo PASS
