#!/usr/bin/env bash
# Installs missing packages, builds Velnora and starts it with the given files.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
    echo "error: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); Velnora needs a graphical session." >&2
    exit 2
fi
exec "$BUILD_DIR/bin/velnora" "$@"
