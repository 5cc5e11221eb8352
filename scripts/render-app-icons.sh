#!/usr/bin/env bash
# Renders src/resources/app/velnora.svg to the seven application images velnora-<size>.png.
# Needs rsvg-convert (Debian package librsvg2-bin) and installs it when it is missing.
set -euo pipefail

APP_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src/resources/app"
SIZES=(16 24 32 48 64 128 256)

if ! command -v rsvg-convert >/dev/null 2>&1; then
    apt=(apt-get)
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "error: rsvg-convert is missing; install it with: apt-get install librsvg2-bin" >&2
            exit 1
        fi
        apt=(sudo apt-get)
    fi
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends librsvg2-bin
fi

for size in "${SIZES[@]}"; do
    out="$APP_DIR/velnora-$size.png"
    rsvg-convert --width "$size" --height "$size" --format png --output "$out.tmp" "$APP_DIR/velnora.svg"
    mv "$out.tmp" "$out"
    echo "wrote $out"
done
