# Installing what a script needs (sourced). The set-up and CI scripts name
# their Debian packages and call need_packages; on a machine that has them
# all it does nothing, otherwise it updates the package lists once and
# installs the missing ones (through sudo when not root).

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }

# Scripts run side by side (two suites, two checkouts) take turns with apt.
apt_lock=${TMPDIR:-/tmp}/quillane-apt.lock

package_lists_updated=no
update_package_lists() {
    [ "$package_lists_updated" = yes ] && return 0
    as_root flock "$apt_lock" apt-get update -q
    package_lists_updated=yes
}

# need_architecture ARCH: packages of ARCH (i386, arm64) can be installed.
need_architecture() {
    dpkg --print-foreign-architectures | grep -qx "$1" && return 0
    as_root dpkg --add-architecture "$1"
    package_lists_updated=no
    update_package_lists
}

# need_packages PACKAGE...: every one of them installed.
need_packages() {
    local p missing=()
    for p in "$@"; do
        installed "$p" || missing+=("$p")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    update_package_lists
    as_root flock "$apt_lock" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
}
