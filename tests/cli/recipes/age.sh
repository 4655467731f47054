#!/usr/bin/env bash
# docs/MIGRATING.md's recipe for files into age, end to end: a locked file is
# unlocked into a pipe straight into age (a key-file recipient, so nothing
# asks on a terminal), from its name and from standard input, and age's
# decryption gives the original bytes; no plain copy appears on the disk.
# Usage: age.sh SEALWICK_CLI
set -euo pipefail
cli=$1
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
. "$here/require_tool.sh"
require_tool age age
require_tool age-keygen age

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export SW_PASSWORD='pässwd'
sw() { "$cli" --password-env SW_PASSWORD -m des "$@"; }

head -c 5000003 /dev/urandom >"$dir/report.pdf"
sw lock "$dir/report.pdf"
cp "$dir/report.pdf" "$dir/original"
rm "$dir/report.pdf"

age-keygen -o "$dir/key.txt" 2>/dev/null
recipient=$(age-keygen -y "$dir/key.txt")
sw unlock -o - "$dir/report.pdf.locked" | age -r "$recipient" -o "$dir/report.pdf.age"
sw unlock - <"$dir/report.pdf.locked" | age -r "$recipient" >"$dir/from-stdin.age"
for encrypted in report.pdf.age from-stdin.age; do
    age -d -i "$dir/key.txt" "$dir/$encrypted" | cmp - "$dir/original" || fail "$encrypted does not give the original"
done
[ "$(cd "$dir" && ls | sort | tr '\n' ' ')" = "from-stdin.age key.txt original report.pdf.age report.pdf.locked " ] ||
    fail "left behind: $(ls "$dir")"
echo "age recipe: $(stat -c %s "$dir/original") bytes out and back"
