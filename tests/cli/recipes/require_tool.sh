# Sourced by the recipe tests: require_tool PROGRAM PACKAGE ends the test as
# skipped (status 77) when PROGRAM is missing, except in CI (CI set), where
# every recipe must run and a missing program fails the test.
require_tool() {
    command -v "$1" >/dev/null 2>&1 && return 0
    if [ -n "${CI:-}" ]; then
        echo "error: $1 (Debian package $2) is missing; in CI this test must run" >&2
        exit 1
    fi
    echo "skipped: $1 is not installed (Debian package $2; ./scripts/test installs it)"
    exit 77
}

fail() {
    echo "FAILED: $*" >&2
    exit 1
}
