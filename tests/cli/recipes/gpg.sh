#!/usr/bin/env bash
# docs/MIGRATING.md's recipe for files into gpg, end to end: a locked file is
# unlocked into a pipe straight into "gpg --batch --symmetric" (passphrase
# from a file, in a GNUPGHOME of the test's own), and gpg's decryption gives
# the original bytes; no plain copy appears on the disk.
# Usage: gpg.sh SEALWICK_CLI
set -euo pipefail
cli=$1
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
. "$here/require_tool.sh"
require_tool gpg gnupg

dir=$(mktemp -d)
export GNUPGHOME="$dir/gnupg"
mkdir -m 700 "$GNUPGHOME"
trap 'gpgconf --kill gpg-agent 2>/dev/null || true; rm -rf "$dir"' EXIT
export SW_PASSWORD='pässwd'
sw() { "$cli" --password-env SW_PASSWORD -m 3des "$@"; }
mkdir "$dir/work"
work=$dir/work

head -c 3000005 /dev/urandom >"$dir/original"
cp "$dir/original" "$work/report.pdf"
sw lock "$work/report.pdf"
rm "$work/report.pdf"
printf 'a modern passphrase\n' >"$dir/passphrase"
gpg_batch() { gpg --batch --quiet --pinentry-mode loopback --passphrase-file "$dir/passphrase" "$@"; }

sw unlock -o - "$work/report.pdf.locked" | gpg_batch --symmetric --cipher-algo AES256 -o "$work/report.pdf.gpg"
gpg_batch -d "$work/report.pdf.gpg" | cmp - "$dir/original" || fail "gpg does not give the original"
[ "$(cd "$work" && ls | sort | tr '\n' ' ')" = "report.pdf.gpg report.pdf.locked " ] || fail "left behind: $(ls "$work")"
echo "gpg recipe: $(stat -c %s "$dir/original") bytes out and back"
