# Ordinary users for the end-to-end scripts that must run programs as one
# (xscreensaver starts no hacks as root, sway refuses root, the lock is a
# user's own), sourced after checks.sh. Such a script runs as root (or runs
# itself again through sudo) so that it can make the users.

# become_root ARGS...: this script again through sudo, unless it runs as root.
become_root() { [ "$(id -u)" -eq 0 ] || exec sudo -E bash "$0" "$@"; }

# test_user NAME: the user, made when missing.
test_user() { id "$1" >/dev/null 2>&1 || useradd -m "$1" || { echo "cannot make the user $1"; exit 1; }; }

# program_for_users PROGRAM: a copy of PROGRAM in $work/bin, where every user
# can run it whatever the permissions of the build tree, with the dialog
# module that lies beside it in the build tree (which it loads from there).
program_for_users() {
    local module; module=$(dirname "$1")/quillane-dialog.so
    mkdir -p "$work/bin"
    cp "$1" "$work/bin/$(basename "$1")"
    chmod 755 "$work" "$work/bin" "$work/bin/$(basename "$1")"
    if [ -f "$module" ]; then
        cp "$module" "$work/bin/"
        chmod 755 "$work/bin/quillane-dialog.so"
    fi
}

