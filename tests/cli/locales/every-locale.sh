#!/usr/bin/env bash
# sealwick-cli reads passwords, item names and values as UTF-8 and file names
# as the bytes they are, whatever the locale: under C.UTF-8, C, no locale
# variable at all and a Latin-1 locale (ISO-8859-1, made here with
# localedef) the same password gives the same encrypted text, the same item
# name finds the same item, files named in UTF-8 or in Latin-1 bytes are
# found and named under those bytes, and a password in Latin-1 bytes is
# refused as not UTF-8 rather than taken for another key.
# Usage: every-locale.sh SEALWICK_CLI
set -euo pipefail
cli=$(realpath "$1")
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
. "$here/../recipes/require_tool.sh"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The Latin-1 locale, from the sources of Debian's package "locales".
mkdir "$dir/locales"
if ! localedef -i en_US -f ISO-8859-1 "$dir/locales/en_US.ISO-8859-1" >/dev/null 2>&1; then
    if [ -n "${CI:-}" ]; then
        echo "error: localedef cannot make en_US.ISO-8859-1 (Debian package locales); in CI this test must run" >&2
        exit 1
    fi
    echo "skipped: localedef cannot make en_US.ISO-8859-1 (Debian package locales; ./scripts/test installs it)"
    exit 77
fi
export LOCPATH=$dir/locales
[ "$(env LC_ALL=en_US.ISO-8859-1 locale charmap)" = ISO-8859-1 ] || fail "the Latin-1 locale is not in effect"
cd "$dir"

# in_locale LOCALE COMMAND...: COMMAND with LANG=LOCALE and no other locale
# variable; LOCALE "none" leaves LANG unset too.
in_locale() {
    local locale=$1
    shift
    if [ "$locale" = none ]; then
        env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE -u LC_MESSAGES "$@"
    else
        env -u LANGUAGE -u LC_ALL -u LC_CTYPE -u LC_MESSAGES LANG="$locale" "$@"
    fi
}
sw() {
    local locale=$1
    shift
    in_locale "$locale" "$cli" --password-env SW_PASSWORD -m des "$@"
}
export SW_PASSWORD='pässwd'
printf 'pässwd\n' >pw
text() { printf 'Grüße, café'; }

# What the UTF-8 locale gives, which every other has to give too.
expected_text=$(text | sw C.UTF-8 encrypt)
sw C.UTF-8 safe create safe.sfe
printf 'Wert €' | sw C.UTF-8 safe set safe.sfe 'Grüße €'
printf 'значение' | sw C.UTF-8 safe set safe.sfe 'ключ'
expected_list=$(sw C.UTF-8 safe list safe.sfe | od -An -tx1)
latin1_name=$'caf\xe9.txt'
for name in 'Grüße €.txt' "$latin1_name"; do
    printf 'in %s' "$name" >"$name"
done
expected_missing=$(sw C.UTF-8 unlock "$latin1_name.none" 2>&1 >/dev/null | od -An -tx1 || true)

for locale in C none en_US.ISO-8859-1; do
    [ "$(text | sw $locale encrypt)" = "$expected_text" ] || fail "$locale: the same password encrypts differently"
    [ "$(printf '%s\n' "$expected_text" | in_locale $locale "$cli" --password-file pw -m des decrypt)" = "$(text)" ] ||
        fail "$locale: the password from a file does not decrypt"
    [ "$(sw $locale safe list safe.sfe | od -An -tx1)" = "$expected_list" ] || fail "$locale: safe list differs"
    [ "$(sw $locale safe show safe.sfe 'Grüße €')" = 'Wert €' ] || fail "$locale: the item 'Grüße €' is not found"
    [ "$(sw $locale safe show safe.sfe 'ключ')" = 'значение' ] || fail "$locale: the item 'ключ' is not found"
    for name in 'Grüße €.txt' "$latin1_name"; do
        sw $locale lock "$name"
        sw $locale unlock "$name.locked"
        cmp "$name" "$name.locked.unlocked" || fail "$locale: $name does not come back"
        rm "$name.locked" "$name.locked.unlocked"
    done
    [ "$(sw $locale unlock "$latin1_name.none" 2>&1 >/dev/null | od -An -tx1 || true)" = "$expected_missing" ] ||
        fail "$locale: a missing file is named otherwise"
done

# Typed on a Latin-1 terminal, "pässwd" arrives as Latin-1 bytes: no UTF-8,
# so it is refused, never turned into another key.
status=0
err=$(text | SW_PASSWORD=$'p\xe4sswd' sw en_US.ISO-8859-1 encrypt 2>&1 >/dev/null) || status=$?
[ $status -eq 1 ] || fail "a Latin-1 password should exit 1, not $status"
[ "$err" = "sealwick-cli: The password is not valid UTF-8 text" ] || fail "a Latin-1 password: $err"
echo "ok: the same passwords, items and files under C.UTF-8, C, no locale and ISO-8859-1"
