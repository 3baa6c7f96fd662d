#!/usr/bin/env bash
# Runs build_bench --capture on the X server of this session (run it under
# xvfb-run): the real main window, capture panel and overlay, driven with
# xdotool's mouse events, on a display that Qt scales by SCALE. build_bench
# fails when the listed copy does not hold what the screen showed; here the
# PDF must hold the added picture and then the captured rectangle, at their
# sizes in the screen's own pixels.
#   build_bench_captures_the_screen.sh <path of build_bench> SCALE "X Y W H" "CAPTURED_W CAPTURED_H"
set -euo pipefail
bench=$1
scale=$2
read -r -a area <<<"$3"
read -r captured_width captured_height <<<"$4"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_RUNTIME_DIR=$work/run QT_SCALE_FACTOR=$scale
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

convert -size 300x200 gradient:red-blue "$work/picture.jpg"
"$bench" --capture "${area[@]}" -o "$work/out.pdf" "$work/picture.jpg"
images=$(pdfimages -list "$work/out.pdf" | awk 'NR > 2 {print $1, $4, $5}' | tr '\n' ';')
if [ "$images" != "1 300 200;2 $captured_width $captured_height;" ]; then
    echo "the PDF's images are not the picture and the capture: $images"
    exit 1
fi
echo "1 passed, 0 failed"
