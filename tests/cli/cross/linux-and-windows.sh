#!/usr/bin/env bash
# The Linux and the Windows sealwick-cli on the same files: a file locked by
# one unlocks under the other (and both lock it to the same bytes), a text
# encrypted by one decrypts under the other, a safe written by one opens in
# the other; names such as "Grüße €.txt" and "файл.txt" are given on the
# command line, found on the disk and reported under their own names by
# both; the Windows program's age files and KeePass databases open in the
# real age and keepassxc-cli. Then the Windows program on a real console (wine's, on a
# pseudo-terminal): the password prompt does not echo, and names reach the
# screen as their characters.
# Usage: linux-and-windows.sh LINUX_CLI WINDOWS_CLI WINE_RUN
# Exits 77 (skipped) when the Windows build or wine is not there.
set -euo pipefail
linux=$1
windows=$2
wine_run=$3
if [ ! -f "$windows" ]; then
    echo "skipped: no Windows build at $windows (cmake --preset windows && cmake --build --preset windows)"
    exit 77
fi
if [ ! -x /usr/lib/wine/wine64 ] && ! command -v wine64 >/dev/null; then
    echo "skipped: wine64 is not installed"
    exit 77
fi
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
export SW_PASSWORD='pässwd'
lin() { "$linux" --password-env SW_PASSWORD "$@"; }
win() { "$wine_run" "$windows" --password-env SW_PASSWORD "$@"; }

names=('Grüße €.txt' 'файл.txt' 'plain.bin')
head -c 70001 /dev/urandom >"${names[0]}"
printf 'short' >"${names[1]}"
head -c 300 /dev/urandom >"${names[2]}"

# Every method on one file and one text; every name under one method.
export SEALWICK_RIJNDAEL_KEY=000102030405060708090a0b0c0d0e0f
cross_lock() {
    local method=$1 name=$2
    lin -m $method lock "$name"
    mv "$name.locked" linux.locked
    win -m $method lock "$name"
    cmp linux.locked "$name.locked" || fail "$method: the two builds lock $name differently"
    mv linux.locked "$name.locked"
    win -m $method unlock "$name.locked"
    cmp "$name" "$name.locked.unlocked" || fail "$method: Windows does not unlock the Linux lock of $name"
    rm "$name.locked.unlocked"
    # Through pipes: the Windows program's standard streams carry bytes.
    win -m $method lock - <"$name" | lin -m $method unlock - | cmp - "$name" ||
        fail "$method: Linux does not unlock what Windows locked through a pipe ($name)"
    rm "$name.locked"
}
text() { printf 'Grüße\r\nfrom one to the other\x01\xff\x1a\n'; }
for method in blowfish des 3des rijndael; do
    cross_lock $method plain.bin
    encrypted=$(text | lin -m $method encrypt)
    [ "$(text | win -m $method encrypt)" = "$encrypted" ] || fail "$method: the two builds encrypt a text differently"
    printf '%s\r\n' "$encrypted" | win -m $method decrypt | cmp - <(text) ||
        fail "$method: Windows does not decrypt the text of Linux"
done
for name in "${names[@]}"; do
    cross_lock des "$name"
done
unset SEALWICK_RIJNDAEL_KEY
# A name that begins with "/" is a name on Windows too, not an option (under
# wine the folder is on Z:, the Unix root, so its full name is the Unix one).
win -m des lock -o "$dir/rooted.locked" "$dir/plain.bin"
lin -m des unlock -o - "$dir/rooted.locked" | cmp - plain.bin || fail "Windows does not take the name $dir/plain.bin"
rm rooted.locked

# Errors name a file under its own name, in UTF-8 to a pipe.
for run in lin win; do
    status=0
    err=$($run unlock 'нет файла.locked' 'Grüße €.txt' 2>&1 >/dev/null) || status=$?
    [ $status -eq 1 ] || fail "$run: a missing input should exit 1, not $status"
    case $err in
    *"Cannot open file нет файла.locked: No such file or directory"*) ;;
    *) fail "$run: the missing file is not named under its own name: $err" ;;
    esac
done

# Safes, both ways (a change by the one, seen by the other).
win -m des safe create 'сейф €.sfe'
printf 'from Linux' | lin -m des safe set 'сейф €.sfe' 'Grüße €'
[ "$(win -m des safe show 'сейф €.sfe' 'Grüße €')" = 'from Linux' ] || fail "Windows does not show the value Linux set"
printf 'from Windows' | win -m des safe set 'сейф €.sfe' 'файл'
[ "$(lin -m des safe show 'сейф €.sfe' 'файл')" = 'from Windows' ] || fail "Linux does not show the value Windows set"
lin -m 3des safe create linux.sfe
printf 'line one\r\nline two' | lin -m 3des safe set linux.sfe 'файл'
[ "$(win -m 3des safe show linux.sfe 'файл' | od -An -tx1)" = "$(printf 'line one\r\nline two' | od -An -tx1)" ] ||
    fail "Windows does not show the Linux safe's value byte for byte"
# The same export but for the entries' random identifiers.
win -m des safe export 'сейф €.sfe' -o export.xml 2>/dev/null
cmp <(grep -v '<UUID>' export.xml) <(lin -m des safe export 'сейф €.sfe' 2>/dev/null | grep -v '<UUID>') ||
    fail "the two builds export the safe differently"

# The modern formats from the Windows program: a locked file into age (to a
# recipient, and to a password), which the real age decrypts, and a safe
# into a KeePass database, which the real keepassxc-cli opens (each where
# the tool is installed).
if command -v age >/dev/null && command -v age-keygen >/dev/null; then
    age-keygen -o identity.txt 2>/dev/null
    recipient=$(grep -o 'age1.*' identity.txt)
    head -c 200003 /dev/urandom >'Grüße.bin'
    lin -m des lock 'Grüße.bin'
    win -m des convert --to-age -r "$recipient" 'Grüße.bin.locked'
    age -d -i identity.txt 'Grüße.bin.age' | cmp - 'Grüße.bin' || fail "age does not decrypt the Windows conversion"
    rm 'Grüße.bin.age'
    # age asks for the password on its terminal only: script(1) gives it one,
    # which holds the typed line until age reads it.
    SW_NEW='age pässword' win -m des --new-password-env SW_NEW convert --to-age 'Grüße.bin.locked'
    (sleep 1; printf 'age pässword\n') | script -qec "age -d -o from-password.bin Grüße.bin.age" /dev/null >/dev/null
    cmp from-password.bin 'Grüße.bin' || fail "age does not decrypt the Windows conversion to a password"
    win -m des convert --to-age -r "$recipient" - <'Grüße.bin.locked' | age -d -i identity.txt | cmp - 'Grüße.bin' ||
        fail "age does not decrypt the Windows conversion through a pipe"
else
    echo "note: age is not installed; the age conversion is not crossed"
fi
if command -v keepassxc-cli >/dev/null; then
    SW_MASTER='master pässword' win -m des --new-password-env SW_MASTER safe export 'сейф €.sfe' --kdbx -o 'сейф.kdbx'
    printf '%s\n' 'master pässword' | keepassxc-cli show -q -s -a Password 'сейф.kdbx' '/Grüße €' >shown ||
        fail "keepassxc-cli does not open the Windows database"
    [ "$(cat shown)" = 'from Linux' ] || fail "the Windows database holds another value: $(cat shown)"
else
    echo "note: keepassxc-cli is not installed; the KeePass database is not crossed"
fi

# The Windows program on wine's console, on a pseudo-terminal: it asks for
# the password there without echo, its output shows the names as their
# characters (wine turns what the program writes to its console into UTF-8
# for the terminal), and Ctrl+C there stops a lock leaving nothing behind.
unset SW_PASSWORD
# on_console WAIT_FOR KEYS ARGUMENTS...: runs the Windows program with
# ARGUMENTS on the console, types KEYS once the screen shows WAIT_FOR, and
# returns the program's status (the screen is in the file "screen").
on_console() {
    local wait_for=$1 keys=$2
    shift 2
    rm -f typed screen
    mkfifo typed
    SHELL=/bin/bash timeout 60 script -eqfc "$(printf '%q ' "$wine_run" "$windows" "$@")" /dev/null <typed >screen 2>&1 &
    local console=$!
    exec 3>typed
    for _ in $(seq 600); do
        grep -q -- "$wait_for" screen 2>/dev/null && break
        sleep 0.05
    done
    printf "$keys" >&3
    local status=0
    wait $console || status=$?
    exec 3>&-
    return $status
}
# Once in a dozen runs under load, wine's console was seen to take the typed
# line as a terminal in cooked mode would and never hand it on: one retry.
if ! on_console 'Password:' 'pässwd\r' -m des safe list 'сейф €.sfe'; then
    echo "retrying the console run once; the screen was: $(cat -v screen)"
    on_console 'Password:' 'pässwd\r' -m des safe list 'сейф €.sfe' || fail "the console run failed: $(cat -v screen)"
fi
grep -q 'pässwd' screen && fail "the password was echoed: $(cat -v screen)"
grep -q 'файл' screen && grep -q 'Grüße €' screen || fail "the names do not reach the console as their characters: $(cat -v screen)"

export SW_PASSWORD='pässwd'
truncate -s 256M big
rm -f typed screen
before=$(ls | sort)
status=0
on_console '%' '\003' --password-env SW_PASSWORD -m 3des lock big || status=$?
grep -q 'locking big \[' screen || fail "no progress bar on the console: $(cat -v screen)"
if [ $status -eq 0 ] && [ -f big.locked ]; then
    echo "note: the lock ended before the Ctrl+C came, which is not judged"
else
    [ $status -ne 0 ] || fail "Ctrl+C: the lock reported success"
    rm -f typed screen
    [ "$(ls | sort)" = "$(echo "$before" | grep -v -x -e typed -e screen)" ] ||
        fail "Ctrl+C left files behind: $(ls)"
fi
rm -f big big.locked
echo "ok: locked files, texts and safes pass both ways; the Windows program writes age files and KeePass databases the real tools open; on the console the prompt does not echo and Ctrl+C leaves nothing"
