# Reads sealwick-cli's --help. Source it; then
#   help_commands BIN [COMMAND...]   every command path, one a line ("" first,
#                                    then "encrypt", ..., "safe create", ...)
#   help_options BIN [COMMAND...]    the options that path's --help lists
#   help_option_entries BIN [COMMAND...] the same, one entry a line, its
#                                    names joined by commas ("-o,--output")
#   help_subcommands BIN [COMMAND...] the commands listed under it
#   help_methods BIN                 the names --method takes

# The lines of one section ("Options:", "Subcommands:") of a help text.
_help_section() {
    awk -v want="$1" '/^[^ ].*:$/ { section = $0; next } section == want && /^  [^ ]/' 
}

help_option_entries() {
    local bin=$1; shift
    "$bin" "$@" --help | _help_section Options: | awk '$1 ~ /^-/ { print $1 }'
}

help_options() {
    help_option_entries "$@" | tr ',' '\n'
}

help_subcommands() {
    local bin=$1; shift
    "$bin" "$@" --help | _help_section Subcommands: | awk '{ print $1 }'
}

help_commands() {
    local bin=$1; shift
    echo "$*"
    local sub
    for sub in $(help_subcommands "$bin" "$@"); do
        help_commands "$bin" "$@" "$sub"
    done
}

help_methods() {
    "$1" --help | sed -n 's/.*--method [A-Z]*:{\([^}]*\)}.*/\1/p' | tr ',' '\n'
}
