# Sourced by the X11 tests of the programs' windows.

# The icon the window with this X id shows the desktop (_NET_WM_ICON), as
# xprop describes it.
window_icon() {
    xprop -id "$1" _NET_WM_ICON
}

# Fails unless the window with this X id shows an icon at every size of the
# programs' icon pictures that Qt hands an X server (up to 128 pixels); $2
# names the window in the message.
expect_window_icon() {
    local id=$1 name=$2 icon size
    icon=$(window_icon "$id")
    for size in 16 32 48 64 128; do
        if ! grep -q "Icon ($size x $size)" <<<"$icon"; then
            echo "$name (window $id) shows no $size x $size icon: ${icon:0:200}"
            return 1
        fi
    done
    echo "$name shows its icon"
}
