#!/usr/bin/env bash
# Starts the real program on the X server of this session (run it under
# xvfb-run), waits for its main window to appear, checks its title, size and
# icon, then closes the program. Settings, documents and the instance marker go
# to a fresh home folder, so nothing of the user's is touched.
#   quillex_shows_main_window.sh <path of quillex>
set -euo pipefail
program=$1
source "$(dirname "$0")/window_icon.sh"
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

"$program" &
pid=$!
for _ in $(seq 1 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "quillex ended before its main window appeared"
        exit 1
    fi
    window=$(xwininfo -root -tree | grep -m1 '"Quillex"' || true)
    if [ -n "$window" ]; then
        id=$(echo "$window" | awk '{print $1}')
        info=$(xwininfo -id "$id")
        width=$(echo "$info" | awk '/Width:/ {print $2}')
        height=$(echo "$info" | awk '/Height:/ {print $2}')
        echo "main window $id: ${width}x${height}"
        # The surface alone is 849 x 665 pixels; the menu bar comes on top.
        if [ "$width" -lt 849 ] || [ "$height" -lt 665 ]; then
            echo "the main window is smaller than its surface"
            exit 1
        fi
        [ -d "$home/Documents/Velmarind Brevant/Projects/Temp" ] || [ -d "$home/Velmarind Brevant/Projects/Temp" ] || {
            echo "the work folder was not made"; exit 1; }
        expect_window_icon "$id" "the main window"
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        echo "1 passed, 0 failed"
        exit 0
    fi
    sleep 0.2
done
echo "no main window appeared within 60 seconds"
exit 1
