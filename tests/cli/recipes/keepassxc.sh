#!/usr/bin/env bash
# docs/MIGRATING.md's recipe for safes, end to end with the real
# keepassxc-cli: a safe with awkward names and values goes out with "safe
# export", into a new KeePassXC database with "keepassxc-cli import", and
# every entry is compared with "keepassxc-cli show"; then KeePassXC's own
# XML export comes back with "safe import" and gives the same names and
# values.
# Usage: keepassxc.sh SEALWICK_CLI
set -euo pipefail
cli=$1
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
. "$here/require_tool.sh"
require_tool keepassxc-cli keepassxc

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export SW_PASSWORD='pässwd'
sw() { "$cli" --password-env SW_PASSWORD -m 3des "$@"; }

names=('quotes "double" '"'single'" '<&> markup' 'Grüße € 日本' 'lines' 'empty value' '  spaced  ')
values=('a "b" '"'c'" '<tag>&amp;</tag> ]]>' 'pässwörd €' $'first\r\nsecond\r\n' '' $'\ttab ')
sw safe create "$dir/my.sfe"
for i in "${!names[@]}"; do
    printf '%s' "${values[$i]}" | sw safe set "$dir/my.sfe" "${names[$i]}"
done

sw safe export "$dir/my.sfe" -o "$dir/my.xml" 2>/dev/null
[ "$(stat -c %a "$dir/my.xml")" = 600 ] || fail "the export file is not owner-only"

# The recipe: the export goes straight into the new database, no copy on
# the disk. keepassxc-cli reads the database's password (twice) from its
# standard input when that is no terminal.
kxpw='kx pass'
printf '%s\n%s\n' "$kxpw" "$kxpw" |
    keepassxc-cli import -q -p -t 100 <(sw safe export "$dir/my.sfe" 2>"$dir/warning") "$dir/my.kdbx"
grep -q 'warning: the export is not encrypted' "$dir/warning" || fail "no warning: $(cat "$dir/warning")"
kx() { printf '%s\n' "$kxpw" | keepassxc-cli "$1" -q "${@:2}"; }

# Each attribute is compared as bytes: show ends what it prints with a line
# end, and the value's own line ends must stay.
same_attribute() {  # ATTRIBUTE ENTRY EXPECTED
    kx show -s -a "$1" "$dir/my.kdbx" "/$2" >"$dir/shown"
    printf '%s\n' "$3" >"$dir/expected"
    cmp -s "$dir/shown" "$dir/expected" || fail "$1 of $2: $(od -c "$dir/shown")"
}
[ "$(kx ls "$dir/my.kdbx")" = "$(printf '%s\n' "${names[@]}")" ] || fail "entries: $(kx ls "$dir/my.kdbx")"
for i in "${!names[@]}"; do
    field=Password other=Notes
    case ${values[$i]} in *$'\n'* | *$'\r'*) field=Notes other=Password ;; esac
    same_attribute Title "${names[$i]}" "${names[$i]}"
    same_attribute "$field" "${names[$i]}" "${values[$i]}"
    same_attribute "$other" "${names[$i]}" ""
done
kx export -f xml "$dir/my.kdbx" >"$dir/back.xml"
grep -q '<Name>my</Name>' "$dir/back.xml" || fail "the group is not named after the safe"

sw safe create "$dir/back.sfe"
sw safe import "$dir/back.sfe" "$dir/back.xml"
[ "$(sw safe list "$dir/back.sfe")" = "$(sw safe list "$dir/my.sfe")" ] || fail "names after the way back"
for i in "${!names[@]}"; do
    sw safe show "$dir/my.sfe" "${names[$i]}" >"$dir/want"
    sw safe show "$dir/back.sfe" "${names[$i]}" >"$dir/got"
    cmp -s "$dir/want" "$dir/got" || fail "value of ${names[$i]} after the way back"
done
echo "keepassxc recipe: ${#names[@]} entries out and back"
