#!/usr/bin/env bash
# The settings tables in the README and the manual page are those that
# quillane-setting-texts makes from the settings table: a setting added,
# renamed or given another range must show in both.
#
#   tests/linux/setting_tables.sh path/to/quillane-setting-texts SOURCE_DIR
set -uo pipefail
tool=$1
root=$2
status=0
readme=$(awk '/^<!-- The table is made by `quillane-setting-texts readme`/ { inside = 1; next }
              inside && /^$/ { exit } inside' "$root/README.md")
if ! diff <(printf '%s\n' "$readme") <("$tool" readme) >/dev/null; then
    echo "FAIL: README.md's settings table is not the table's (quillane-setting-texts readme):"
    diff <(printf '%s\n' "$readme") <("$tool" readme)
    status=1
fi
man=$(sed -n '/^\.\\" settings list begin$/,/^\.\\" settings list end$/p' "$root/packaging/man/quillane.6" | sed '1d;$d')
if ! diff <(printf '%s\n' "$man") <("$tool" man) >/dev/null; then
    echo "FAIL: quillane(6)'s settings list is not the table's (quillane-setting-texts man):"
    diff <(printf '%s\n' "$man") <("$tool" man)
    status=1
fi
[ $status = 0 ] && echo "ok: the README's and the manual page's settings are the table's"
exit $status
