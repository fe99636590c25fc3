# X servers for the test scripts (sourced). The sourcing script sets $work
# (its scratch directory) first.

# start_server COMMAND ARGS...: an X server that picks its own display
# number (-displayfd); sets $server_pid and $server_display.
start_server() {
    local fifo=$work/displayfd number
    rm -f "$fifo"; mkfifo "$fifo"
    "$@" -displayfd 3 3>"$fifo" >"$work/$(basename "$1").log" 2>&1 &
    server_pid=$!
    read -r -t 20 number <"$fifo" || { echo "$1 did not start:"; tail -5 "$work/$(basename "$1").log"; exit 1; }
    server_display=:$number
}

# write_dummy_config FILE DEPTH MODE0 X0,Y0 MODE1 X1,Y1 [MODE2 X2,Y2]: the
# configuration of tests/lib/dummy-monitors.conf for Xorg's dummy driver,
# with the primary monitor (DUMMY0) at MODE0 (WxH) placed at X0,Y0, the
# second (DUMMY1) at MODE1 placed at X1,Y1 and, when given, a third (DUMMY2,
# a copy of the second's section) at MODE2 placed at X2,Y2, at DEPTH bits.
write_dummy_config() {
    local file=$1 depth=$2 mode0=$3 at0=$4 mode1=$5 at1=$6 mode2=${7:-} at2=${8:-}
    local width=0 height=0 mode at w h x y
    for mode in "$mode0:$at0" "$mode1:$at1" ${mode2:+"$mode2:$at2"}; do
        at=${mode#*:} mode=${mode%:*}
        w=${mode%x*} h=${mode#*x} x=${at%,*} y=${at#*,}
        width=$(( x + w > width ? x + w : width ))
        height=$(( y + h > height ? y + h : height ))
    done
    sed -e "s/@DEPTH@/$depth/g" -e "s/@MODE0@/$mode0/" -e "s/@MODE1@/$mode1/" \
        -e "s/@POSITION0@/${at0/,/ }/" -e "s/@POSITION1@/${at1/,/ }/" -e "s/@VIRTUAL@/$width $height/" \
        "$(dirname "${BASH_SOURCE[0]}")/dummy-monitors.conf" >"$file"
    [ -n "$mode2" ] || return 0
    # The third monitor: the second's section again under its own name,
    # with its own mode and place, and the device's output given to it.
    awk -v mode="$mode2" -v at="${at2/,/ }" '
        { print }
        /Option "Monitor-DUMMY1"/ { print "    Option \"Monitor-DUMMY2\" \"third\"" }
        /^Section "Monitor"/ { inside = 1; section = "" }
        inside { section = section $0 "\n" }
        inside && /^EndSection/ { inside = 0; if (section ~ /"second"/) third = section }
        END {
            gsub(/"second"/, "\"third\"", third)
            sub(/"PreferredMode" "[^"]*"/, "\"PreferredMode\" \"" mode "\"", third)
            sub(/"Position" "[^"]*"/, "\"Position\" \"" at "\"", third)
            printf "%s", third
        }' "$file" >"$file.three" && mv "$file.three" "$file"
}

# start_dummy_monitors DEPTH MODE0 X0,Y0 MODE1 X1,Y1 [MODE2 X2,Y2]: Xorg
# with two or three monitors of the dummy driver (write_dummy_config); sets $server_pid and
# $server_display as start_server does.
start_dummy_monitors() {
    write_dummy_config "$work/xorg.conf" "$@"
    # Xorg takes a configuration outside its own search path only when
    # named relative to the working directory (unless run by root).
    local here=$PWD
    cd "$work"
    start_server Xorg -config xorg.conf -logfile xorg.log -noreset -nolisten tcp -ac
    cd "$here"
}
