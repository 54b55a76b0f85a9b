#!/bin/bash
# Every caption fits its control in every shipped language: each page of the main window and both
# trigger dialogs, measured with the fonts the system really draws them in.
source "$(dirname "$0")/lib.sh"
e2e_init

for file in lang/*.lng; do
    language=$(basename "$file" .lng)
    rm -f textfit.txt
    e2e_start preview formpreview.exe fitcheck "lang=$language"
    e2e_wait_exit preview 60
    rc=$?
    [ -f textfit.txt ] || e2e_fail "$language: the preview wrote no report (exit code $rc)"
    [ "$rc" -eq 0 ] && [ ! -s textfit.txt ] || e2e_fail "$language: captions cut off:
$(cat textfit.txt)"
done
