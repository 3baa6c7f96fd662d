#!/usr/bin/env bash
# Starts the real program on the X server of this session (run it under
# xvfb-run), clicks its way to the language page of the settings screen —
# New PDF, "More Setting...", Language — presses "Start create your native
# language now!" and checks that the language-file editor tolvane starts and
# shows its start-up dialog, with an icon of its own, not Quillex's. Ends both
# programs. Settings go to a fresh home folder, so nothing of the user's is
# touched.
#   quillex_starts_language_editor.sh <path of quillex>
set -euo pipefail
program=$1
source "$(dirname "$0")/window_icon.sh"
home=$(mktemp -d)
editor_pid=
trap 'kill "$pid" ${editor_pid:+"$editor_pid"} 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# The surface of the main window, below its menu bar, in pixels.
readonly surface_height=665

# Prints the id of the first viewable top-level window with this exact title;
# waits up to 60 seconds for it.
wait_for_window() {
    local title=$1
    for _ in $(seq 1 300); do
        local id
        for id in $(xwininfo -root -tree | awk -v t="\"$title\"" 'index($0, t) {print $1}'); do
            if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.2
    done
    echo "no window \"$title\" appeared within 60 seconds" >&2
    return 1
}

# Clicks the middle of a control given by its place and size in twips (15 a
# pixel) relative to the surface. The pause keeps two clicks from making a
# double click.
click_twips() {
    local left=$1 top=$2 width=$3 height=$4
    local x=$(((left + width / 2) / 15)) y=$((menu_height + (top + height / 2) / 15))
    xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep 1
}

"$program" &
pid=$!
window=$(wait_for_window Quillex)
height=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
menu_height=$((height - surface_height))
echo "main window $window, menu bar $menu_height pixels high"
# Let the freshly mapped window finish its first paint before it gets input.
sleep 1

# New PDF, on the start screen at the surface's origin.
click_twips 4560 5280 3825 1275
# "More Setting..." on the settings panel, which lies 1440 twips down the start screen.
click_twips 9480 $((1440 + 50)) 540 420
# Language, on the settings screen, now at the surface's origin.
click_twips 480 5520 2100 795
# The button on the language page, whose frame lies at 3720, 120.
click_twips $((3720 + 240)) $((120 + 3000)) 5400 480

dialog=$(wait_for_window "New Native Language.....")
editor_pid=$(xdotool getwindowpid "$dialog")
editor=$(readlink "/proc/$editor_pid/exe")
echo "start-up dialog $dialog of process $editor_pid: $editor"
if [ "$editor" != "$(realpath "$(dirname "$program")/Lang/tolvane")" ]; then
    echo "the window does not belong to the tolvane beside quillex"
    exit 1
fi
expect_window_icon "$dialog" "tolvane's start-up dialog"
if [ "$(window_icon "$window")" = "$(window_icon "$dialog")" ]; then
    echo "tolvane shows Quillex's icon, not its own"
    exit 1
fi
kill "$editor_pid" "$pid"
wait "$pid" 2>/dev/null || true
echo "1 passed, 0 failed"
