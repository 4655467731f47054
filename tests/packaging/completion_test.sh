#!/usr/bin/env bash
# The bash completion of sealwick-cli offers what --help lists: the commands,
# every option of every command, the method names; and file names for FILE
# and SAFE (a SAFE among folders and .sfe files).
# Usage: completion_test.sh SEALWICK_CLI COMPLETION_FILE
set -euo pipefail
bin=$1 completion=$2
. "$(dirname "$0")/help_options.sh"
. "$completion"

# The words offered for the command line "$@", the last word being the one
# under the cursor; sorted, one a line.
offered() {
    COMP_WORDS=(sealwick-cli "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _sealwick_cli
    [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort
}
sorted() { printf '%s\n' "$@" | sort; }
failures=0
expect() {  # expect WHAT EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        printf 'for %s:\n  expected: %s\n  offered:  %s\n' "$1" "$(echo $2)" "$(echo $3)" >&2
        failures=$((failures + 1))
    fi
}
# Every word of EXPECTED among ACTUAL.
expect_among() {
    local missing
    missing=$(comm -23 <(sort -u <<<"$2") <(sort -u <<<"$3"))
    [ -z "$missing" ] || { printf 'for %s: not offered: %s\n' "$1" "$(echo $missing)" >&2; failures=$((failures + 1)); }
}

expect 'the commands' "$(help_subcommands "$bin" | sort)" "$(offered '')"
expect 'the safe commands' "$(help_subcommands "$bin" safe | sort)" "$(offered safe '')"
expect 'the methods' "$(help_methods "$bin" | sort)" "$(offered -m '')"
expect 'the methods, after options and a command' "$(sorted 3des)" "$(offered lock -q --method 3)"
while read -r command; do
    expect_among "the options of '$command'" "$(help_options "$bin" $command)" "$(offered $command -)"
done < <(help_commands "$bin")

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/sub"
touch "$folder/a.txt" "$folder/b.sfe" "$folder/with space.locked"
cd "$folder"
expect 'FILE of lock' "$(sorted a.txt b.sfe sub 'with space.locked')" "$(offered -m des lock a.txt '')"
expect 'FILE of unlock, begun' "$(sorted 'with space.locked')" "$(offered unlock w)"
expect 'SAFE' "$(sorted b.sfe sub)" "$(offered safe show '')"
expect 'SAFE after an option with its value' "$(sorted b.sfe sub)" "$(offered --password-env X safe create --force '')"
expect 'NAME after SAFE' '' "$(offered safe set b.sfe '')"
expect 'FILE after SAFE, of import' "$(sorted a.txt b.sfe sub 'with space.locked')" "$(offered safe import b.sfe '')"
expect 'the output file of export' "$(sorted a.txt b.sfe sub 'with space.locked')" "$(offered safe export -o '')"
expect 'SAFE after an output file' "$(sorted b.sfe sub)" "$(offered safe export --output x.xml '')"
expect 'the password file' "$(sorted a.txt b.sfe sub 'with space.locked')" "$(offered --password-file '')"

[ $failures -eq 0 ] || exit 1
echo "the completion offers every command, option and method, and file names"
