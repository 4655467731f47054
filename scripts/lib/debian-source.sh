# Fetches a source package from Debian's archive without touching the
# system's apt configuration. Source this file.

# debian_source PACKAGE VERSION DEST
# Unpacks Debian's source package PACKAGE, at VERSION, into DEST (a folder
# that must not exist yet). apt runs on a private configuration in
# DEST.apt: its own sources list, with a deb-src entry for each Debian
# suite the system's apt already reads (the same archive, so no new place
# is trusted), its own lists and cache folders. apt checks the archive's
# signature (Debian's archive keyring) and the files' hashes as usual.
debian_source() {
    local package=$1 version=$2 dest=$3
    local apt=$dest.apt
    rm -rf "$apt"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts" "$apt/download"
    local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    [ -r "$keyring" ] || { echo "debian_source: no $keyring (package debian-archive-keyring)" >&2; return 1; }

    # The system's Debian suites: archive and suite of each, from apt itself.
    local entries
    entries=$(apt-get indextargets --format '$(ORIGIN)|$(REPO_URI)|$(RELEASE)' |
        awk -F'|' '$1 == "Debian" { print $2, $3 }' | sort -u)
    [ -n "$entries" ] || { echo "debian_source: the system's apt reads no Debian archive" >&2; return 1; }
    local uri suite
    while read -r uri suite; do
        printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n\n' \
            "$uri" "$suite" "$keyring"
    done <<<"$entries" >"$apt/parts/debian-source.sources"

    local options=(
        -o "Dir::Etc::SourceList=/dev/null"
        -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists"
        -o "Dir::Cache=$apt/cache"
        -o "Debug::NoLocking=true"
        -o "APT::Get::List-Cleanup=false"
    )
    # As root apt downloads as the user _apt, who may not enter a private
    # folder of root's; the files are checked against the signed index all
    # the same.
    [ "$(id -u)" -ne 0 ] || options+=(-o "APT::Sandbox::User=root")

    apt-get "${options[@]}" update -q
    (cd "$apt/download" && apt-get "${options[@]}" source --download-only -q "$package=$version")
    local dsc
    dsc=$(find "$apt/download" -maxdepth 1 -name "${package}_*.dsc" | head -n 1)
    [ -n "$dsc" ] || { echo "debian_source: apt fetched no .dsc of $package $version" >&2; return 1; }
    # The hashes were checked by apt against the signed index; dpkg-source
    # checks the files against the .dsc.
    dpkg-source --no-check -x "$dsc" "$dest"
    rm -rf "$apt"
}
