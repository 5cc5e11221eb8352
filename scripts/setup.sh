#!/usr/bin/env bash
# Installs what Velnora needs on Debian 12, then configures and builds incrementally.
# Sourced by run.sh and test.sh; BUILD_DIR and CMAKE_EXTRA_ARGS may be set by the caller.
set -euo pipefail

VELNORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$VELNORA_ROOT/build}"

VELNORA_PACKAGES=(
    build-essential cmake ninja-build pkg-config python3
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    qt6-translations-l10n qt6-qpa-plugins libgl-dev
    libqscintilla2-qt6-dev libxcb1-dev libpcre2-dev libuchardet-dev libeditorconfig-dev libicu-dev
    libenchant-2-dev hunspell-de-de hunspell-en-us
    xvfb xauth xdotool x11-utils fiu-utils
    desktop-file-utils appstream lintian dpkg-dev groff-base imagemagick poppler-utils
    clang libclang-rt-14-dev
)

missing_packages() {
    local missing=()
    local pkg
    for pkg in "${VELNORA_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    echo "${missing[@]:-}"
}

install_packages() {
    local missing
    missing="$(missing_packages)"
    [ -z "$missing" ] && return 0
    echo "Installing missing packages: $missing"
    local apt=(apt-get)
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            apt=(sudo apt-get)
        else
            echo "error: these Debian packages are missing and neither root nor sudo is available to install them:" >&2
            echo "  $missing" >&2
            echo "Install them with: apt-get install $missing" >&2
            exit 1
        fi
    fi
    # shellcheck disable=SC2086
    if ! { DEBIAN_FRONTEND=noninteractive "${apt[@]}" update -qq &&
           DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends $missing; }; then
        echo "error: could not install the packages: $missing" >&2
        exit 1
    fi
}

configure_and_build() {
    local generator=()
    if [ ! -f "$BUILD_DIR/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
        generator=(-G Ninja)
    fi
    # shellcheck disable=SC2086
    cmake -S "$VELNORA_ROOT" -B "$BUILD_DIR" "${generator[@]}" ${CMAKE_EXTRA_ARGS:-} >/dev/null
    cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

install_packages
configure_and_build
