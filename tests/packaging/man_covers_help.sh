#!/usr/bin/env bash
# The manual page of sealwick-cli, as `man` shows it, names every command and
# every option that --help prints (for every command), the methods, the exit
# statuses and the environment; every command that takes no further command
# has its line in the SYNOPSIS, which shows the options of its own (besides
# -h). Prints everything that is missing.
# Usage: man_covers_help.sh SEALWICK_CLI PAGE
set -euo pipefail
bin=$1 page=$2
. "$(dirname "$0")/help_options.sh"

text=$(MANWIDTH=10000 LC_ALL=C man -l "$page")
missing=()
# Standing as a word of its own: "-m" is not found in "--method".
has() { grep -qE -- "(^|[^-[:alnum:]])$1([^-[:alnum:]]|$)" <<<"$text"; }

# The SYNOPSIS lines of a command: "sealwick-cli [OPTIONS] safe show|set|remove
# SAFE NAME" is a line of "safe set".
synopsis=$(awk '/^SYNOPSIS/ { on = 1; next } /^[A-Z]/ { on = 0 } on' <<<"$text")
synopsis_of() {
    awk -v path="$*" '
        BEGIN { n = split(path, word, " ") }
        $1 == "sealwick-cli" && $2 == "[OPTIONS]" {
            for (i = 1; i <= n; i++) {
                m = split($(i + 2), alternative, "|")
                found = 0
                for (j = 1; j <= m; j++) if (alternative[j] == word[i]) found = 1
                if (!found) next
            }
            print
        }' <<<"$synopsis"
}

while read -r command; do
    [ -n "$command" ] && ! has "$command" && missing+=("command '$command'")
    for option in $(help_options "$bin" $command); do
        has "$option" || missing+=("option $option${command:+ of '$command'}")
    done
    [ -n "$command" ] && [ -z "$(help_subcommands "$bin" $command)" ] || continue
    line=$(synopsis_of $command)
    if [ -z "$line" ]; then
        missing+=("a SYNOPSIS line of '$command'")
        continue
    fi
    for entry in $(help_option_entries "$bin" $command); do
        [ "$entry" = -h,--help ] && continue
        shown=
        for option in ${entry//,/ }; do
            grep -qE -- "(^|[^-[:alnum:]])$option([^-[:alnum:]]|$)" <<<"$line" && shown=yes
        done
        [ -n "$shown" ] || missing+=("$entry in the SYNOPSIS line of '$command'")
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
