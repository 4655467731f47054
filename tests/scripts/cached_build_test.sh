#!/usr/bin/env bash
# The cache of scripts/lib/cache.sh never holds half a build: a build that
# fails (also when called under `if`, where a shell function's set -e would
# be ignored), or is killed, leaves no folder that a later run takes as
# whole, and the next run builds it again; a whole build is kept and not
# built again; two runs of one name at once build it once.
# Usage: cached_build_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
. "$source_dir/scripts/lib/cache.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CACHE_HOME=$tmp/cache
cache=$tmp/cache/sealwick
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A builder: writes half, then runs the step given (true or false), then the
# rest, and counts its runs in $tmp/runs.
cat >"$tmp/builder" <<'BUILDER'
#!/usr/bin/env bash
set -euo pipefail
step=$1 prefix=$2 work=$3
echo run >>"$(dirname "$0")/runs"
echo half >"$prefix/first"
[ -d "$work" ]
"$step"
echo whole >"$prefix/second"
BUILDER
chmod +x "$tmp/builder"
runs() { [ -f "$tmp/runs" ] && wc -l <"$tmp/runs" || echo 0; }

# A failed build, as a plain call and under if.
out=$(cached_build failing "$tmp/builder" false 2>/dev/null) && fail "a failed build succeeded"
[ -z "$out" ] || fail "a failed build printed a folder: $out"
if cached_build failing "$tmp/builder" false 2>/dev/null; then fail "a failed build under if succeeded"; fi
leftover=$(find "$cache" -mindepth 1 -maxdepth 1 ! -name '*.lock')
[ -z "$leftover" ] || fail "a failed build left $leftover"

# A whole build: printed, kept, not built again.
rm -f "$tmp/runs"
out=$(cached_build whole "$tmp/builder" true 2>/dev/null) || fail "a whole build failed"
[ "$out" = "$cache/whole" ] || fail "a whole build printed '$out', not $cache/whole"
[ -f "$cache/whole/second" ] || fail "the whole build's folder lacks its last file"
again=$(cached_build whole "$tmp/builder" false 2>/dev/null) || fail "a kept build was built again and failed"
[ "$again" = "$cache/whole" ] && [ "$(runs)" = 1 ] || fail "a kept build was built again ($(runs) runs)"
[ "$(cached_folder whole)" = "$cache/whole" ] || fail "cached_folder does not find a whole build"
cached_folder failing >/dev/null && fail "cached_folder finds a failed build"

# A killed build: its leftovers are never taken as whole, and the next run
# builds it from the start.
cat >"$tmp/hang" <<'HANG'
#!/usr/bin/env bash
echo half >"$2/first"
# Its own process and the one that runs it (cached_build's).
echo "$$ $PPID" >"$(dirname "$0")/started"
exec sleep 60
HANG
chmod +x "$tmp/hang"
(cached_build killed "$tmp/hang" >/dev/null 2>&1) &
runner=$!
for _ in $(seq 100); do [ -f "$tmp/started" ] && break; sleep 0.1; done
[ -f "$tmp/started" ] || fail "the hanging build did not start"
# Killed as by a power cut: no trap runs.
read -r hang holder <"$tmp/started"
kill -KILL "$holder" "$hang" "$runner" 2>/dev/null
wait "$runner" 2>/dev/null
[ -d "$cache/killed" ] && fail "a killed build left its folder as whole"
cached_folder killed >/dev/null && fail "cached_folder finds a killed build"
rm -f "$tmp/runs"
out=$(cached_build killed "$tmp/builder" true 2>/dev/null) || fail "the build after a killed one failed"
[ "$(runs)" = 1 ] && [ -f "$out/second" ] || fail "the build after a killed one was not made whole"
leftover=$(find "$cache" -mindepth 1 -maxdepth 1 -name 'killed.*' ! -name '*.lock')
[ -z "$leftover" ] || fail "the killed build's leftovers stay: $leftover"

# Two runs of one name at once: one builds, the other waits and takes it.
cat >"$tmp/slow" <<'SLOW'
#!/usr/bin/env bash
set -e
echo run >>"$(dirname "$0")/runs"
sleep 1
echo whole >"$1/second"
SLOW
chmod +x "$tmp/slow"
rm -f "$tmp/runs"
cached_build shared "$tmp/slow" >"$tmp/a" 2>/dev/null &
cached_build shared "$tmp/slow" >"$tmp/b" 2>/dev/null &
wait
[ "$(runs)" = 1 ] || fail "two runs at once built $(runs) times"
[ "$(cat "$tmp/a")" = "$cache/shared" ] && [ "$(cat "$tmp/b")" = "$cache/shared" ] ||
    fail "two runs at once printed '$(cat "$tmp/a")' and '$(cat "$tmp/b")'"

[ "$failures" -eq 0 ] || exit 1
echo "cached_build: failed, killed, whole and shared builds all as they should be"
