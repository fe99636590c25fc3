#!/usr/bin/env bash
# Process-level hardening checks of the Linux program: argument texts of any
# bytes and length, and environments without a home, a configuration
# directory or a usable runtime (lock) directory. In every case the program
# takes the mode its argument text gives, or exits 0 with at most a one-line
# message (and one more line that tells of a save that failed); it never
# dies of a signal and never hangs. Each case gets its own
# Xvfb and its own directories; xdotool ends the saver (a key) and the
# settings dialog (Escape for Cancel, Return for OK). Where the settings
# cannot be saved, OK shows a message box that says so, the dialog stays
# open, and Escape then cancels it.
#
#   tests/hardening/process_checks.sh [path/to/quillane]
#
# Ends with "N checks passed, N failed"; exits 1 when any check failed.
set -uo pipefail

quillane=$(realpath "${1:-build/release/quillane}")
work=$(mktemp -d /tmp/quillane-process.XXXXXX)
chmod 711 "$work"
source "$(dirname "$0")/../linux/checks.sh"
xvfb_pid=
app_pid=

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  stop_x
  rm -rf "$work"
}
trap cleanup EXIT

start_x() {
  start_server Xvfb -screen 0 1024x768x24 -nolisten tcp -noreset
  xvfb_pid=$server_pid
  export DISPLAY=$server_display
}

stop_x() {
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  xvfb_pid=
}

failure_box() { xwininfo -root -tree | awk 'index($0, "\"Quillane v.1.0 - Ошибка\":") { print $1; exit }'; }
failure_shown() { mapped "$(failure_box)"; }

# run_case NAME MODE ENV-SETUP ARG...: MODE is none, saver, cancel or ok.
# ENV-SETUP is the name of a function that changes the environment of the
# case (run in the subshell that starts the program).
run_case() {
  local name=$1 mode=$2 setup=$3; shift 3
  local dir; dir=$(mktemp -d "$work/case.XXXXXX")
  local out=$dir/out
  mkdir -p "$dir/config" "$dir/run"
  (
    export XDG_CONFIG_HOME=$dir/config XDG_RUNTIME_DIR=$dir/run HOME=$dir
    launcher=()
    "$setup" "$dir"
    exec "${launcher[@]}" "$quillane" "$@"
  ) >"$out" 2>&1 &
  app_pid=$!
  local rc expected=0
  case $mode in
    saver)
      check "$name: the saver window appears" wait_for 10 saver_shown
      key_in "$(window_named Quillane)" q 2>/dev/null
      expected=81 ;;
    cancel|ok)
      check "$name: the settings dialog appears" wait_for 10 dialog_shown
      key_in "$(dialog_window)" "$([ "$mode" = ok ] && echo Return || echo Escape)" 2>/dev/null
      if [ "$mode" = ok ] && refuses_save "$setup"; then
        check "$name: OK that cannot save says so in a message box" wait_for 10 failure_shown
        check "$name: the dialog stays open" dialog_shown
        key_in "$(failure_box)" Return 2>/dev/null
        check "$name: Return closes the message box" wait_for 5 not failure_shown
        check "$name: the dialog is still open after it" dialog_shown
        key_in "$(dialog_window)" Escape 2>/dev/null
      fi ;;
  esac
  if wait_for 10 sh -c "! kill -0 $app_pid"; then
    wait "$app_pid"; rc=$?
  else
    rc=hung
    kill -9 "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null
  fi
  app_pid=
  check "$name: exits with $expected (got $rc)" [ "$rc" = "$expected" ]
  # One line more where OK reports a save that failed.
  local lines limit=1; lines=$(wc -l <"$out")
  [ "$mode" = ok ] && refuses_save "$setup" && limit=2
  check "$name: at most $limit line(s) of output (got $lines: $(head -c 300 "$out" | tr '\n' '|'))" [ "$lines" -le "$limit" ]
  if [ "$mode" = ok ]; then
    check "$name: OK left the store's directory as a store or untouched" store_sound "$dir"
    if refuses_save "$setup"; then
      check "$name: the failure reached standard error" grep -q "^quillane: Не удалось сохранить настройки\. " "$out"
    else
      check "$name: OK saved all eight values" [ "$(values_saved "$dir")" = 8 ]
    fi
  fi
}

# The environments in which no save can succeed: no usable home, a store
# path through a file, another user's directories, a read-only or full store.
refuses_save() {
  case $1 in
    no_home|empty_home|relative_home|config_home_is_file|nothing_at_all|unreadable_runtime_as_nobody|store_read_only|store_full) return 0 ;;
  esac
  return 1
}

# How many values read as files of their names (links into the current
# generation).
values_saved() {
  find "$1" -path '*/Software/Quillane/*' ! -path '*/Software/Quillane/.*' -print |
    while read -r file; do [ -f "$file" ] && echo; done | wc -l
}

# Any value the save wrote is a whole text with its NUL.
store_sound() {
  local file
  for file in "$1"/config/Software/Quillane/* "$1"/.config/Software/Quillane/*; do
    [ -f "$file" ] || continue
    LC_ALL=C grep -qaE '^-?[0-9]+$' <(tr -d '\0' <"$file") || return 1
    [ "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" = 00 ] || return 1
  done
}

# -- environments ------------------------------------------------------------
as_given() { :; }
no_home() { unset HOME XDG_CONFIG_HOME; }
empty_home() { export HOME= XDG_CONFIG_HOME=; }
relative_home() { export HOME=relative XDG_CONFIG_HOME=also-relative; }
config_home_missing() { export XDG_CONFIG_HOME=$1/missing/config; }
config_home_is_file() { : >"$1/file"; export XDG_CONFIG_HOME=$1/file; }
no_runtime() { unset XDG_RUNTIME_DIR; }
empty_runtime() { export XDG_RUNTIME_DIR=; }
runtime_missing() { export XDG_RUNTIME_DIR=$1/missing/run; }
runtime_is_file() { : >"$1/runfile"; export XDG_RUNTIME_DIR=$1/runfile; }
runtime_lock_is_directory() { mkdir -p "$1/run/quillane.lock"; }
nothing_at_all() { unset HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR; }
# Root reads and writes whatever the modes say: an unreadable runtime
# directory (and a home it cannot enter) needs another user.
unreadable_runtime_as_nobody() {
  chmod 000 "$1/run"
  chmod 711 "$1"
  launcher=(setpriv --reuid=65534 --regid=65534 --clear-groups)
}
# The store read-only, or on a full file system, in a mount namespace of the
# program's own; afterwards every value must still be its whole old text.
old_values=("Zoom 60" "Quality 45" "LifeTimeOneFig 400" "Brightness 200" "IntensityDeformation 3" "Res 0" "on3D 0" "onColor 1")
cat >"$work/store_fault" <<'WRAPPER'
#!/usr/bin/env bash
# store_fault readonly|full DIRECTORY PROGRAM ARGS...
fault=$1 dir=$2; shift 2
config=$dir/config store=$dir/config/Software/Quillane
write_old() { mkdir -p "$store"; for v in "${OLD[@]}"; do printf '%s\0' "${v#* }" >"$store/${v%% *}"; done; }
IFS=';' read -r -a OLD <<<"$OLD_VALUES"
case $fault in
  readonly) write_old && mount --bind "$config" "$config" && mount -o remount,bind,ro "$config" ;;
  full) mount -t tmpfs -o size=64k tmpfs "$config" && write_old && { cat /dev/zero >"$config/filler" 2>/dev/null; true; } ;;
esac || { echo "cannot make the store fault"; exit 99; }
"$@"; rc=$?
for v in "${OLD[@]}"; do
  [ "$(tr -d '\0' <"$store/${v%% *}")" = "${v#* }" ] || { echo "store_fault: ${v%% *} lost its value"; rc=98; }
done
exit $rc
WRAPPER
store_read_only() {
  export OLD_VALUES; OLD_VALUES=$(IFS=';'; echo "${old_values[*]}")
  launcher=(unshare --mount bash "$work/store_fault" readonly "$1")
}
store_full() {
  export OLD_VALUES; OLD_VALUES=$(IFS=';'; echo "${old_values[*]}")
  launcher=(unshare --mount bash "$work/store_fault" full "$1")
}
environments=(as_given no_home empty_home relative_home config_home_missing config_home_is_file
              no_runtime empty_runtime runtime_missing runtime_is_file runtime_lock_is_directory nothing_at_all)
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  environments+=(unreadable_runtime_as_nobody)
else
  echo "(the unreadable runtime directory needs root to switch users: skipped)"
fi

# Random bytes without NUL (an argument cannot hold one) or newline: the
# shell's $(...) drops trailing newlines, which would turn "\n" into the
# empty argument, which opens the dialog. The case of every byte but NUL
# still passes a newline.
random_text() { head -c $((2 * $1 + 64)) /dev/urandom | tr -d '\0\n' | head -c "$1"; }

start_x

echo "== argument texts of any bytes and length"
# The second character decides; these never ask for a mode.
for length in 1 2 3 64 4096 131000; do
  text=$(random_text "$length" | tr 'sScC' 'tTdD')
  run_case "random $length bytes" none as_given "$text"
done
run_case "every byte but NUL" none as_given "$(printf '%b' "$(printf '\\\\x%02x' $(seq 255 -1 1))")"
many=()
for ((i = 0; i < 2000; i++)); do many+=("$(random_text 8 | tr 'sScC' 'tTdD')"); done
run_case "2000 random arguments" none as_given "${many[@]}"
run_case "empty arguments" none as_given "" "" ""
run_case "/p and a window number" none as_given /p 123456
run_case "a single S" none as_given S
run_case "newlines" none as_given $'x\ns\n'
run_case "/s and 128 KiB of random bytes" saver as_given "/s$(random_text 131000)"
run_case "two arguments joined: x s" none as_given x s
run_case "/c and random bytes" cancel as_given "/c$(random_text 4096)"
run_case "no argument" cancel as_given

if unshare --mount true 2>/dev/null; then
  environments+=(store_read_only store_full)
else
  echo "(no mount namespace can be made here: the read-only and full stores are skipped)"
fi

echo "== environments: none, saver, dialog Cancel, dialog OK"
for environment in "${environments[@]}"; do
  run_case "$environment, /a" none "$environment" /a
  run_case "$environment, /s" saver "$environment" /s
  run_case "$environment, /c then Cancel" cancel "$environment" /c
  run_case "$environment, /c then OK" ok "$environment" /c
done

stop_x
echo "== without a display"
for arg in /s /c /p; do
  out=$work/nodisplay.out
  env -u DISPLAY timeout 10 "$quillane" $arg >"$out" 2>&1; rc=$?
  check "no display, $arg: exits 0 (got $rc)" [ "$rc" = 0 ]
  check "no display, $arg: one line" [ "$(wc -l <"$out")" -le 1 ]
done

report
