# The cache of what the scripts build outside the clone (the Qt for Windows,
# a library for MinGW): one folder for each build, named by what went into
# it, under ${XDG_CACHE_HOME:-$HOME/.cache}/sealwick. Source this file.

sealwick_cache_root() {
    printf '%s\n' "${XDG_CACHE_HOME:-$HOME/.cache}/sealwick"
}

# cached_folder NAME
# Prints the folder of NAME in the cache if it is there (whole); fails if not.
cached_folder() {
    local final
    final=$(sealwick_cache_root)/$1
    [ -d "$final" ] || return 1
    printf '%s\n' "$final"
}

# cached_build NAME COMMAND [ARGS...]
# Prints the folder of NAME in the cache. When the folder is there, that is
# all. Otherwise runs COMMAND [ARGS...] PREFIX WORK, with PREFIX an empty
# folder to install into and WORK an empty scratch folder, both beside the
# final one (so the last step is a rename on one file system). COMMAND is a
# program (a script with set -e, say), not a shell function: a function
# called under `if` or `||` would run on past a failed step. Only when it
# succeeds does PREFIX become NAME; a failed or interrupted build leaves no
# folder that a later run would take as whole (what a killed run left is
# removed by the next). Runs for the same NAME wait for each other.
# COMMAND's output goes to standard error.
cached_build() {
    local name=$1
    shift
    local root final
    root=$(sealwick_cache_root)
    final=$root/$name
    mkdir -p "$root" || return
    (
        exec 9>"$final.lock" || exit
        flock 9 || exit
        [ -d "$final" ] && exit 0
        # What an earlier run of this name left when it was killed.
        rm -rf "$final".partial-* "$final".work-*
        prefix=$final.partial-$BASHPID
        work=$final.work-$BASHPID
        # shellcheck disable=SC2064
        trap "rm -rf '$prefix' '$work'" EXIT
        mkdir "$prefix" "$work" || exit
        echo "Building $name into $root (once per machine)" >&2
        "$@" "$prefix" "$work" >&2 || { echo "Building $name failed" >&2; exit 1; }
        mv -T "$prefix" "$final" || exit
    ) || return
    printf '%s\n' "$final"
}
