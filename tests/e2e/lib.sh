# Shell functions for end-to-end tests of the Windows programs under Wine; source it from a
# tests/e2e/test_*.sh script:   source "$(dirname "$0")/lib.sh"; e2e_init
#
# CTest runs each test inside scripts/with-wine.sh, which provides DISPLAY, WINEPREFIX, a running
# wineserver and a window manager. KEYMESH_DIST is the dist folder (keymesh.exe, the hook library
# Winhook-<version>-<id>.dll, named in E2E_HOOK_LIBRARY by e2e_init, lang/),
# KEYMESH_BIN the build's bin folder with the test tools (keylog.exe, wintool.exe, hookhost.exe, ...).
#
# Every wait polls its condition and fails the test with a clear message after a time-out (seconds,
# default E2E_TIMEOUT=20). A failure ends the script with exit code 1; leftovers are killed at exit.
# Set E2E_KEEP=1 to keep the working folder for a look after the run; a failed test always keeps it.

E2E_TIMEOUT=${E2E_TIMEOUT:-20}
E2E_WORK=
declare -A E2E_PIDS=()

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

e2e_note() {
    echo "e2e: $*" >&2
}

# Makes a fresh working folder (a copy of the dist folder plus the test tools), enters it and arranges
# the clean-up at exit.
e2e_init() {
    [ -n "${DISPLAY:-}" ] && [ -n "${WINEPREFIX:-}" ] ||
        e2e_fail "no Wine environment: run the tests as scripts/with-wine.sh ctest --preset win64"
    local libraries=("${KEYMESH_DIST:-}"/Winhook-*.dll)
    [ ${#libraries[@]} -eq 1 ] && [ -f "${libraries[0]}" ] && [ -f "$KEYMESH_DIST/keymesh.exe" ] ||
        e2e_fail "KEYMESH_DIST ('${KEYMESH_DIST:-}') holds no build (one keymesh.exe, one Winhook-*.dll)"
    E2E_HOOK_LIBRARY=${libraries[0]##*/}
    [ -f "${KEYMESH_BIN:-}/wintool.exe" ] || e2e_fail "KEYMESH_BIN ('${KEYMESH_BIN:-}') holds no tools"
    E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/keymesh-e2e.XXXXXX") || e2e_fail "cannot make a working folder"
    trap e2e_cleanup EXIT
    # Only the program's own files: a configuration or log that a manual run left in dist stays out.
    local item
    for item in keymesh.exe "$E2E_HOOK_LIBRARY" Help.rtf lang; do
        [ -e "$KEYMESH_DIST/$item" ] && { cp -r "$KEYMESH_DIST/$item" "$E2E_WORK"/ || e2e_fail "cannot copy $item"; }
    done
    local exe
    for exe in "$KEYMESH_BIN"/*.exe; do
        case ${exe##*/} in
        keymesh.exe | keymesh_wintests.exe) ;;
        *) cp "$exe" "$E2E_WORK"/ ;;
        esac
    done
    cd "$E2E_WORK" || e2e_fail "cannot enter $E2E_WORK"
}

# e2e_copy FILE...: copies further files (a peer DLL, a configuration) into the working folder.
e2e_copy() {
    cp -r "$@" "$E2E_WORK"/ || e2e_fail "cannot copy $*"
}

# e2e_start NAME PROGRAM.exe [ARGS...]: starts a Windows program of the working folder in the
# background; NAME refers to it later. Its console output goes to NAME.out in the working folder.
e2e_start() {
    local name=$1
    shift
    wine "$@" </dev/null >"$E2E_WORK/$name.out" 2>&1 &
    E2E_PIDS[$name]=$!
}

e2e_pid_running() {
    local stat
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

# e2e_running NAME: true while the program started as NAME runs.
e2e_running() {
    local pid=${E2E_PIDS[$1]:-}
    [ -n "$pid" ] && e2e_pid_running "$pid"
}

# e2e_wait_exit NAME [TIMEOUT]: waits for the program to end and returns its exit code
# (`e2e_wait_exit keymesh; rc=$?`). Fails when it still runs after TIMEOUT.
e2e_wait_exit() {
    local name=$1 timeout=${2:-$E2E_TIMEOUT}
    local pid=${E2E_PIDS[$name]:-}
    [ -n "$pid" ] || e2e_fail "e2e_wait_exit: no program started as '$name'"
    local deadline=$((SECONDS + timeout))
    while e2e_pid_running "$pid"; do
        ((SECONDS < deadline)) || e2e_fail "$name still runs after ${timeout}s"
        sleep 0.05
    done
    wait "$pid"
    local rc=$?
    unset "E2E_PIDS[$name]"
    return $rc
}

# e2e_now_ms: the wall clock in milliseconds, for timing what a test drives.
e2e_now_ms() {
    local t=${EPOCHREALTIME/./}
    echo $((t / 1000))
}

# e2e_wine_pid PROGRAM: prints the pid of the Wine process that runs PROGRAM (hookhost.exe, ...) started
# in this working folder, for stopping and continuing it (kill -STOP / -CONT).
e2e_wine_pid() {
    local proc pattern=${1//./\\.}
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/cwd" 2>/dev/null)" == "$E2E_WORK" ] || continue
        if tr '\0' ' ' <"$proc/cmdline" 2>/dev/null | grep -q "$pattern"; then
            echo "${proc#/proc/}"
            return
        fi
    done
}

# e2e_wintool ARGS...: runs wintool.exe (see tools/wintool.cpp for its commands);
# prints its output without carriage returns and returns its exit code.
e2e_wintool() {
    local out rc
    out=$(wine wintool.exe "$@" </dev/null 2>/dev/null)
    rc=$?
    [ -n "$out" ] && printf '%s\n' "${out//$'\r'/}"
    return $rc
}

# e2e_wait_window CLASS TITLE [TIMEOUT]: waits for a top-level window ("*" matches any class or title).
e2e_wait_window() {
    local timeout=${3:-$E2E_TIMEOUT}
    e2e_wintool wait "$1" "$2" "$timeout" || e2e_fail "no window of class '$1' titled '$2' after ${timeout}s"
}

# e2e_wait_window_gone CLASS TITLE [TIMEOUT]
e2e_wait_window_gone() {
    local timeout=${3:-$E2E_TIMEOUT}
    e2e_wintool waitgone "$1" "$2" "$timeout" ||
        e2e_fail "window of class '$1' titled '$2' still there after ${timeout}s"
}

# e2e_window_state CLASS TITLE: prints visible, minimized or hidden; fails when there is no window.
e2e_window_state() {
    e2e_wintool state "$1" "$2" || e2e_fail "no window of class '$1' titled '$2'"
}

# e2e_wait_state CLASS TITLE STATE [TIMEOUT]: waits until the window is visible, minimized or hidden.
e2e_wait_state() {
    local timeout=${4:-$E2E_TIMEOUT} state
    local deadline=$((SECONDS + timeout))
    while :; do
        state=$(e2e_wintool state "$1" "$2")
        [ "$state" = "$3" ] && return 0
        ((SECONDS < deadline)) || e2e_fail "window of class '$1' titled '$2' is '$state', not '$3', after ${timeout}s"
        sleep 0.1
    done
}

# e2e_close_window CLASS TITLE: posts WM_CLOSE to it.
e2e_close_window() {
    e2e_wintool close "$1" "$2" >/dev/null || e2e_fail "cannot close: no window of class '$1' titled '$2'"
}

# e2e_x_window TITLE: prints the X window id of the window with exactly this title.
e2e_x_window() {
    local pattern
    pattern="^$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|/]/\\&/g')\$"
    timeout "$E2E_TIMEOUT" xdotool search --sync --name "$pattern" 2>/dev/null | head -n1
}

# e2e_focus TITLE [KEYLOG]: activates the window for typing. Wine drops keys while X focus and its
# own foreground disagree, so with KEYLOG (the log file of a keylog.exe window) Shift is pressed until
# the window logs it: only then is typing certain to arrive. A retried Shift may arrive late, so
# tests that compare key logs should leave out code 16.
e2e_focus() {
    local title=$1 keylog=${2:-} wid
    wid=$(e2e_x_window "$title")
    [ -n "$wid" ] || e2e_fail "no X window titled '$title'"
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || e2e_fail "cannot activate '$title'"
    [ -n "$keylog" ] || return 0
    local before deadline=$((SECONDS + E2E_TIMEOUT)) i
    before=$(e2e_count "$keylog" '^KEYUP 16( @[0-9]+)?$')
    while ((SECONDS < deadline)); do
        xdotool key shift
        for ((i = 0; i < 40; i++)); do
            (($(e2e_count "$keylog" '^KEYUP 16( @[0-9]+)?$') > before)) && return 0
            sleep 0.05
        done
        xdotool windowactivate --sync "$wid" >/dev/null 2>&1
    done
    e2e_fail "'$title' does not receive keys (nothing new in $keylog)"
}

# e2e_type TEXT [DELAY_MS]: types TEXT into the focused window (30 ms between keys by default).
e2e_type() {
    xdotool type --delay "${2:-30}" -- "$1" || e2e_fail "xdotool type failed"
}

# e2e_key KEY...: presses key combinations, xdotool names (ctrl+s, alt+F4, Return).
e2e_key() {
    xdotool key --delay 30 "$@" || e2e_fail "xdotool key failed"
}

# e2e_click TITLE [BUTTON] [X Y]: clicks mouse BUTTON (1 left, 2 middle, 3 right, 4/5 wheel up/down;
# default 1) at X,Y (default 60,60) inside the window with this title.
e2e_click() {
    local wid
    wid=$(e2e_x_window "$1")
    [ -n "$wid" ] || e2e_fail "no X window titled '$1'"
    xdotool mousemove --window "$wid" "${3:-60}" "${4:-60}" click "${2:-1}" || e2e_fail "xdotool click failed"
}

# e2e_count FILE REGEX: prints how many lines of FILE match the extended regular expression.
e2e_count() {
    local n
    n=$(grep -cE -- "$2" "$1" 2>/dev/null)
    echo "${n:-0}"
}

# e2e_chars_after KEYLOG N: prints the characters a key log (keylog.exe) recorded after its first N
# lines, as one text.
e2e_chars_after() {
    awk -v n="$2" 'NR > n && $1 == "CHAR" { printf "%c", $2 }' "$1"
}

# e2e_typed_through_macro KEYLOG TRIGGER COUNT TEXT: types TRIGGER (a key whose macro types COUNT
# characters), waits for them (at most 10 s; a trigger that passes leaves fewer), types TEXT (letters) and
# waits for its last character; prints the characters that KEYLOG recorded meanwhile.
e2e_typed_through_macro() {
    local keylog=$1 trigger=$2 count=$3 text=$4 k0 c0 last l0 deadline=$((SECONDS + 10))
    last=$(printf '%d' "'${text: -1}")
    k0=$(wc -l <"$keylog") c0=$(e2e_count "$keylog" '^CHAR ') l0=$(e2e_count "$keylog" "^CHAR $last( |\$)")
    e2e_type "$trigger"
    while (($(e2e_count "$keylog" '^CHAR ') < c0 + count && SECONDS < deadline)); do sleep 0.1; done
    e2e_type "$text"
    e2e_wait_count "$keylog" "^CHAR $last( |\$)" $((l0 + 1))
    e2e_chars_after "$keylog" "$k0"
}

e2e_show_tail() {
    if [ -f "$1" ]; then
        echo "--- last lines of $1:" >&2
        tail -n 20 "$1" >&2
    else
        echo "--- $1 does not exist" >&2
    fi
}

# e2e_wait_file FILE TEXT [TIMEOUT]: waits until FILE contains TEXT (a fixed string).
e2e_wait_file() {
    local timeout=${3:-$E2E_TIMEOUT}
    local deadline=$((SECONDS + timeout))
    until grep -qF -- "$2" "$1" 2>/dev/null; do
        if ((SECONDS >= deadline)); then
            e2e_show_tail "$1"
            e2e_fail "'$2' did not appear in $1 within ${timeout}s"
        fi
        sleep 0.05
    done
}

# e2e_wait_count FILE REGEX COUNT [TIMEOUT]: waits until at least COUNT lines of FILE match REGEX.
e2e_wait_count() {
    local timeout=${4:-$E2E_TIMEOUT}
    local deadline=$((SECONDS + timeout))
    until (($(e2e_count "$1" "$2") >= $3)); do
        if ((SECONDS >= deadline)); then
            e2e_show_tail "$1"
            e2e_fail "$1 has $(e2e_count "$1" "$2") lines matching '$2', expected $3, after ${timeout}s"
        fi
        sleep 0.05
    done
}

# e2e_expect_equal WHAT EXPECTED ACTUAL: fails showing both values when they differ.
e2e_expect_equal() {
    [ "$2" == "$3" ] || e2e_fail "$1: expected
  $2
got
  $3"
}

# Ends the programs this test started: first those started with e2e_start, then the Wine processes
# they started in turn, which run with the working folder as their current directory. Wine's own
# services (C:\windows\...) are left alone.
e2e_cleanup() {
    local rc=$? name pid proc cmd leftovers=()
    for name in "${!E2E_PIDS[@]}"; do
        pid=${E2E_PIDS[$name]}
        e2e_pid_running "$pid" && kill "$pid" 2>/dev/null
    done
    if [ -n "$E2E_WORK" ]; then
        for proc in /proc/[0-9]*; do
            [ "$(readlink "$proc/cwd" 2>/dev/null)" == "$E2E_WORK" ] || continue
            case $(readlink "$proc/exe" 2>/dev/null) in */wine*) ;; *) continue ;; esac
            cmd=$(tr '\0' ' ' <"$proc/cmdline" 2>/dev/null)
            case $cmd in [Cc]:\\windows\\*) continue ;; esac
            kill "${proc#/proc/}" 2>/dev/null
            leftovers+=("${proc#/proc/}")
        done
    fi
    # Leftovers must be gone before the next test starts: a dying Keymesh window would still be found
    # by that test's second-start check.
    for pid in "${leftovers[@]}"; do
        for _ in $(seq 50); do
            e2e_pid_running "$pid" || break
            sleep 0.1
        done
        e2e_pid_running "$pid" && kill -KILL "$pid" 2>/dev/null
    done
    for name in "${!E2E_PIDS[@]}"; do
        pid=${E2E_PIDS[$name]}
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            e2e_pid_running "$pid" || break
            sleep 0.1
        done
        e2e_pid_running "$pid" && kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    if [ -n "$E2E_WORK" ]; then
        cd / || true
        # A failed test keeps its folder (logs, outputs), so that a failure seen once can be looked into.
        if [ -n "${E2E_KEEP:-}" ] || [ "$rc" -ne 0 ]; then
            e2e_note "working folder kept: $E2E_WORK"
        else
            rm -rf "$E2E_WORK"
        fi
    fi
    exit $rc
}

# e2e_device_ids: runs keymesh.exe DEBUG once in a folder of its own (before the test starts its own
# copy) and sets E2E_KEYBOARD_ID and E2E_MOUSE_ID to the system IDs it found, as the program writes them.
e2e_device_ids() {
    local dir="$E2E_WORK/device-ids"
    mkdir -p "$dir" && cp keymesh.exe "$E2E_HOOK_LIBRARY" "$dir"/ || e2e_fail "cannot prepare $dir"
    pushd "$dir" >/dev/null || e2e_fail "cannot enter $dir"
    e2e_start device-ids keymesh.exe DEBUG
    popd >/dev/null || e2e_fail "cannot leave $dir"
    e2e_wait_window TKeymeshForm Keymesh
    e2e_close_window TKeymeshForm Keymesh
    e2e_wait_exit device-ids || e2e_fail "keymesh.exe DEBUG failed"
    E2E_KEYBOARD_ID=$(sed -n 's/.*Found keyboard: [^:]*: \(.*\)\r$/\1/p' "$dir/debug.log" | head -n1)
    E2E_MOUSE_ID=$(sed -n 's/.*Found mouse: [^:]*: \(.*\)\r$/\1/p' "$dir/debug.log" | head -n1)
    [ -n "$E2E_KEYBOARD_ID" ] && [ -n "$E2E_MOUSE_ID" ] || { e2e_show_tail "$dir/debug.log"; e2e_fail "no devices listed"; }
    rm -rf "$dir"
}

# e2e_xml_text TEXT: prints TEXT escaped as XML element text.
e2e_xml_text() {
    # Quoted replacements: bash 5.2 reads a bare & in one as the matched text ("<" became "<lt;").
    local text=${1//&/'&amp;'}
    text=${text//</'&lt;'}
    printf '%s' "${text//>/'&gt;'}"
}

# e2e_xml_flat FILE: prints an XML file on one line without its indentation, for grep -F of whole
# elements ("<Keyboard><Name>Pad</Name>...").
e2e_xml_flat() {
    sed 's/^[[:space:]]*//' "$1" | tr -d '\r\n'
}

# e2e_keymesh_config GENERAL MACRO...: writes keymesh.xml with GENERAL (raw XML inside <General>, may
# be empty), Wine's keyboard named "Pad" (call e2e_device_ids first) and one macro on it per MACRO,
# given as NAME|KEYCODE|DIRECTION|ACTION|SEQUENCE (down or up; SEQ, BUF, ...).
e2e_keymesh_config() {
    [ -n "${E2E_KEYBOARD_ID:-}" ] || e2e_fail "e2e_keymesh_config: call e2e_device_ids first"
    local general=$1 entry name code direction action sequence
    shift
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo "<Config><General>$general</General>"
        echo "<Devices><Keyboard><Name>Pad</Name><SystemID>$(e2e_xml_text "$E2E_KEYBOARD_ID")</SystemID></Keyboard></Devices>"
        echo "<Macros>"
        for entry in "$@"; do
            IFS='|' read -r name code direction action sequence <<<"$entry"
            echo "<Macro><Device>Pad</Device><Name>$(e2e_xml_text "$name")</Name><KeyCode>$code</KeyCode>"
            # An SCR macro's text is its script.
            local field=Sequence
            [ "$action" = SCR ] && field=ScriptSource
            echo "<Direction>$direction</Direction><Action>$action</Action><$field>$(e2e_xml_text "$sequence")</$field></Macro>"
        done
        echo "</Macros></Config>"
    } >keymesh.xml || e2e_fail "cannot write keymesh.xml"
}

# e2e_wait_active TITLE [TIMEOUT]: waits until the window manager has made the window with this title
# the active one. A program that shows its window late takes the focus then: wait for that before
# focusing another window for typing.
e2e_wait_active() {
    local timeout=${2:-$E2E_TIMEOUT} wid
    wid=$(e2e_x_window "$1")
    [ -n "$wid" ] || e2e_fail "no X window titled '$1'"
    local deadline=$((SECONDS + timeout))
    until [ "$(xdotool getactivewindow 2>/dev/null)" == "$wid" ]; do
        ((SECONDS < deadline)) || e2e_fail "'$1' is not the active window after ${timeout}s"
        sleep 0.05
    done
}

# e2e_start_typing_setup [--times] [KEYMESH_ARGS...]: starts keylog.exe ("KeyLog", logging to keylog.txt;
# with --times each line carries its arrival time) and keymesh.exe with these arguments, waits until
# Keymesh has shown its window (it takes the focus then), and focuses the key log: Keymesh sends no
# sequence while its own window is active.
e2e_start_typing_setup() {
    local times=()
    [ "${1:-}" = --times ] && { times=(times); shift; }
    e2e_start keylog keylog.exe KeyLog keylog.txt "${times[@]}"
    e2e_wait_window KeymeshKeyLog KeyLog
    e2e_start keymesh keymesh.exe "$@"
    e2e_wait_window TKeymeshForm Keymesh
    e2e_wait_active Keymesh
    e2e_focus KeyLog keylog.txt
}

# e2e_click_on CLASS TITLE TEXT [N]: clicks the N-th (from 1) control, tool button or tab with this text,
# as a person does.
e2e_click_on() {
    local x y
    read -r x y <<<"$(e2e_wintool where "$@")"
    [ -n "$y" ] || e2e_fail "no control '$3' in the window '$2'"
    xdotool mousemove --sync "$x" "$y" click 1 || e2e_fail "xdotool click failed"
}

# e2e_wait_macro_list LIST: waits until the main window's macro list shows LIST, the items joined by "|"
# and the selected one preceded by "* " ("Gear|* Flaps").
e2e_wait_macro_list() {
    local deadline=$((SECONDS + E2E_TIMEOUT)) got
    while :; do
        got=$(e2e_wintool listbox TKeymeshForm Keymesh | paste -sd '|')
        [ "$got" == "$1" ] && return 0
        ((SECONDS < deadline)) || e2e_fail "macro list is '$got', not '$1'"
        sleep 0.1
    done
}

# e2e_status_panel N: prints the text of panel N (from 0) of the main window's status bar.
e2e_status_panel() {
    e2e_wintool statusbar TKeymeshForm Keymesh | sed -n "$(($1 + 1))p"
}

# e2e_wait_status N TEXT: waits until panel N of the main window's status bar shows TEXT.
e2e_wait_status() {
    local deadline=$((SECONDS + E2E_TIMEOUT)) got
    until got=$(e2e_status_panel "$1") && [ "$got" == "$2" ]; do
        ((SECONDS < deadline)) || e2e_fail "status panel $1 shows '$got', not '$2'"
        sleep 0.1
    done
}

# e2e_wait_shows CLASS TITLE COMMAND PATTERN WHAT: waits until `wintool COMMAND CLASS TITLE` (text,
# listview, statusbar, ...) prints a line that matches the basic regular expression PATTERN; fails with
# WHAT and the last output.
e2e_wait_shows() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until e2e_wintool "$3" "$1" "$2" | grep -q -- "$4"; do
        ((SECONDS < deadline)) || e2e_fail "$5:
$(e2e_wintool "$3" "$1" "$2")"
        sleep 0.1
    done
}

# e2e_cscript SCRIPT [TIMEOUT]: runs a script client with the system's cscript and prints what it echoed.
e2e_cscript() {
    timeout "${2:-60}" wine cscript //nologo "$1" </dev/null 2>/dev/null | tr -d '\r'
}

# e2e_buffer_client TEXT [TIMEOUT]: a script client that sets Keymesh's buffer to TEXT through the
# automation object and reads it back; prints "buffer=<what it read>" (nothing when it got no object).
e2e_buffer_client() {
    printf 'Set k = CreateObject("Keymesh.KeymeshIntf")\r\nk.SetBuffer "%s"\r\nWScript.Echo "buffer=" & k.GetBuffer()\r\n' \
        "$1" >buffer_client.vbs
    e2e_cscript buffer_client.vbs "${2:-60}"
}
