# Sourced (POSIX sh) by everything that starts Wine, so that the prefix and the defaults live in one place:
# scripts/with-wine.sh, scripts/run and cmake/wine-run.sh (the emulator of the Windows tests).
# * a reusable prefix, created once per machine (or one of your own through $WINEPREFIX);
# * no Wine debug output;
# * no .NET or HTML engine: the prefix never offers to download them, which would block a headless run.
export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/keymesh-wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
