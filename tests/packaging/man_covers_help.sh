#!/usr/bin/env bash
# The manual page of sealwick-cli, as `man` shows it, names every command and
# every option that --help prints (for every command), the methods, the exit
# statuses and the environment. Prints everything that is missing.
# Usage: man_covers_help.sh SEALWICK_CLI PAGE
set -euo pipefail
bin=$1 page=$2
. "$(dirname "$0")/help_options.sh"

text=$(MANWIDTH=10000 LC_ALL=C man -l "$page")
missing=()
# Standing as a word of its own: "-m" is not found in "--method".
has() { grep -qE -- "(^|[^-[:alnum:]])$1([^-[:alnum:]]|$)" <<<"$text"; }

while read -r command; do
    [ -n "$command" ] && ! has "$command" && missing+=("command '$command'")
    for option in $(help_options "$bin" $command); do
        has "$option" || missing+=("option $option${command:+ of '$command'}")
    done
done < <(help_commands "$bin")
for method in $(help_methods "$bin"); do
    has "$method" || missing+=("method $method")
done
for word in 'EXIT STATUS' ENVIRONMENT SEALWICK_RIJNDAEL_KEY; do
    has "$word" || missing+=("'$word'")
done
for status in 0 1 2; do
    grep -qE "^ +$status +[A-Z]|^ +$status\$" <<<"$text" || missing+=("exit status $status")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "$page lacks:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi
echo "$page covers $(help_commands "$bin" | wc -l) command paths and their options"
