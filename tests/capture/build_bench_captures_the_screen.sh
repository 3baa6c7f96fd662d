#!/usr/bin/env bash
# Runs build_bench --capture on the X server of this session (run it under
# xvfb-run): the real main window, capture panel and overlay, driven with
# xdotool's mouse events. build_bench fails when the listed copy does not
# hold what the screen showed; here the PDF must hold the added picture and
# then the captured rectangle, at their sizes.
#   build_bench_captures_the_screen.sh <path of build_bench>
set -euo pipefail
bench=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

convert -size 300x200 gradient:red-blue "$work/picture.jpg"
"$bench" --capture 40 30 200 120 -o "$work/out.pdf" "$work/picture.jpg"
images=$(pdfimages -list "$work/out.pdf" | awk 'NR > 2 {print $1, $4, $5}' | tr '\n' ';')
if [ "$images" != "1 300 200;2 200 120;" ]; then
    echo "the PDF's images are not the picture and the capture: $images"
    exit 1
fi
echo "1 passed, 0 failed"
