# Installs the Debian packages the project needs, and only those missing.
# Source this file, then call: ensure_packages pkg...

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "error: these packages are missing and there is no sudo to install them: ${missing[*]}" >&2
            return 1
        fi
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building and testing Sealwick needs.
SEALWICK_BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libsodium-dev
    qt6-base-dev qt6-svg-dev libgl-dev
    clang libclang-rt-14-dev
)

# What only the tests need: the modern tools of the recipes for moving
# safes and files out of the old formats (docs/MIGRATING.md), and the
# locales' sources (a Latin-1 locale is made from them); the formatter and
# the linter of the checks, and what the generated files' scripts run.
SEALWICK_TEST_PACKAGES=(keepassxc age gnupg locales clang-format-14 clang-tidy-14 openssl python3)

# What making and checking the Debian package needs (scripts/package, the
# packaging checks of scripts/test): dpkg-shlibdeps finds the package's
# dependencies, the others check what the desktop will read, rsvg-convert
# draws the icon's pixel sizes, man shows the manual pages.
SEALWICK_PACKAGE_PACKAGES=(
    dpkg-dev file lintian desktop-file-utils appstream shared-mime-info
    librsvg2-bin man-db gzip
)

# What the Windows build needs (the windows preset, its tests under wine):
# the MinGW-w64 cross compiler with POSIX threads, wine to run the programs,
# GoogleTest's source to build it with the cross compiler, and zip for the
# Windows download (scripts/package-windows); rsvg-convert and icotool draw
# the programs' icon.
SEALWICK_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 googletest zip librsvg2-bin icoutils)

# What building the Qt for Windows needs beyond the Windows build
# (scripts/build-qt-windows): the host's Qt tools of the same release, and
# what fetches and unpacks Debian's source with its signature checked.
SEALWICK_QT_WINDOWS_PACKAGES=(qt6-base-dev-tools dpkg-dev debian-archive-keyring xz-utils perl patch)

# What building libsodium for Windows needs beyond the Windows build
# (scripts/build-sodium-windows): what fetches and unpacks Debian's source
# with its signature checked, and the autotools that make its configure
# script (the source package has none; Debian runs autoreconf too).
SEALWICK_SODIUM_WINDOWS_PACKAGES=(dpkg-dev debian-archive-keyring xz-utils make autoconf automake libtool)
