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

# write_dummy_config FILE DEPTH MODE0 X0,Y0 MODE1 X1,Y1: the configuration of
# tests/lib/dummy-monitors.conf for Xorg's dummy driver, with the primary
# monitor (DUMMY0) at MODE0 (WxH) placed at X0,Y0 and the second (DUMMY1) at
# MODE1 placed at X1,Y1, at DEPTH bits.
write_dummy_config() {
    local file=$1 depth=$2 mode0=$3 at0=$4 mode1=$5 at1=$6
    local w0=${mode0%x*} h0=${mode0#*x} x0=${at0%,*} y0=${at0#*,}
    local w1=${mode1%x*} h1=${mode1#*x} x1=${at1%,*} y1=${at1#*,}
    local width=$(( x0 + w0 > x1 + w1 ? x0 + w0 : x1 + w1 ))
    local height=$(( y0 + h0 > y1 + h1 ? y0 + h0 : y1 + h1 ))
    sed -e "s/@DEPTH@/$depth/g" -e "s/@MODE0@/$mode0/" -e "s/@MODE1@/$mode1/" \
        -e "s/@POSITION0@/$x0 $y0/" -e "s/@POSITION1@/$x1 $y1/" -e "s/@VIRTUAL@/$width $height/" \
        "$(dirname "${BASH_SOURCE[0]}")/dummy-monitors.conf" >"$file"
}

# start_dummy_monitors DEPTH MODE0 X0,Y0 MODE1 X1,Y1: Xorg with two monitors
# of the dummy driver (write_dummy_config); sets $server_pid and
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
