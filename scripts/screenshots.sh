#!/usr/bin/env bash
# Takes the README's screenshots of the dark and the light theme: starts a private X server
# (Xvfb), runs the built editor on it with a fresh data directory and two sample files, and
# captures the window with ImageMagick's import into docs/screenshots/.
#
#     scripts/screenshots.sh [BUILD_DIR]      (default: build/, as run.sh builds it)
#
# Needs xvfb, xdotool and imagemagick (all in scripts/setup.sh).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${1:-${BUILD_DIR:-$ROOT/build}}"
BINARY="$BUILD_DIR/bin/velnora"
OUT_DIR="$ROOT/docs/screenshots"
WIDTH=1200
HEIGHT=760

for tool in Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "error: $tool is missing; run scripts/setup.sh or install xvfb, xdotool and imagemagick" >&2
        exit 1
    fi
done
if [ ! -x "$BINARY" ]; then
    echo "error: $BINARY does not exist; build first (./run.sh or cmake --build $BUILD_DIR)" >&2
    exit 1
fi

WORK="$(mktemp -d)"
XVFB_PID=""
EDITOR_PID=""
cleanup() {
    if [ -n "$EDITOR_PID" ] && kill -0 "$EDITOR_PID" 2>/dev/null; then
        kill "$EDITOR_PID" 2>/dev/null || true
        wait "$EDITOR_PID" 2>/dev/null || true
    fi
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# The server picks a free display itself and writes its number to the descriptor given by
# -displayfd, here its standard output.
Xvfb -displayfd 1 -screen 0 "$((WIDTH + 80))x$((HEIGHT + 80))x24" -nolisten tcp >"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
done
if [ ! -s "$WORK/display" ]; then
    echo "error: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY VELNORA_DATA_DIR

mkdir -p "$WORK/sample"
cat >"$WORK/sample/tail_reader.cpp" <<'EOF'
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Follows a growing log file and hands out the lines written since the last poll.
class TailReader
{
public:
    explicit TailReader(std::string path) : m_path(std::move(path)) {}

    std::vector<std::string> poll()
    {
        std::ifstream file(m_path, std::ios::binary);
        file.seekg(0, std::ios::end);
        const std::int64_t size = file.tellg();
        if (size < m_offset)
            m_offset = 0; // truncated or replaced: start again at the top
        file.seekg(m_offset);

        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        m_offset = size;
        return lines;
    }

private:
    std::string m_path;
    std::int64_t m_offset = 0;
};

int main(int argc, char **argv)
{
    TailReader reader(argc > 1 ? argv[1] : "/var/log/syslog");
    return reader.poll().empty() ? 1 : 0;
}
EOF
cat >"$WORK/sample/rotate_logs.py" <<'EOF'
#!/usr/bin/env python3
"""Keeps the newest log files of a folder and compresses the rest."""

import gzip
import shutil
from pathlib import Path

KEEP = 5


def rotate(folder: Path, keep: int = KEEP) -> int:
    logs = sorted(folder.glob("*.log"), key=lambda p: p.stat().st_mtime, reverse=True)
    for old in logs[keep:]:
        with old.open("rb") as source, gzip.open(f"{old}.gz", "wb") as target:
            shutil.copyfileobj(source, target)
        old.unlink()
    return max(0, len(logs) - keep)


if __name__ == "__main__":
    print(f"compressed {rotate(Path('.'))} files")
EOF

mkdir -p "$OUT_DIR"
for theme in dark light; do
    data="$WORK/data-$theme"
    mkdir -p "$data"
    if [ "$theme" = dark ]; then dark=true; else dark=false; fi
    cat >"$data/settings.ini" <<EOF
[ui]
language=en

[view]
dark=$dark
EOF
    VELNORA_DATA_DIR="$data" "$BINARY" --new-instance \
        "$WORK/sample/rotate_logs.py" "$WORK/sample/tail_reader.cpp" >/dev/null 2>&1 &
    EDITOR_PID=$!
    window="$(timeout 20 xdotool search --sync --onlyvisible --pid "$EDITOR_PID" | head -n 1)"
    if [ -z "$window" ]; then
        echo "error: the editor showed no window" >&2
        exit 1
    fi
    # No window manager runs, so the window goes where and as large as it is told.
    xdotool windowmove "$window" 0 0 windowsize "$window" "$WIDTH" "$HEIGHT"
    sleep 2 # let the resize and the syntax colouring settle
    import -window "$window" "png:$OUT_DIR/velnora-$theme.png.tmp"
    mv "$OUT_DIR/velnora-$theme.png.tmp" "$OUT_DIR/velnora-$theme.png"
    kill -TERM "$EDITOR_PID"
    wait "$EDITOR_PID" || true
    EDITOR_PID=""
    echo "wrote $OUT_DIR/velnora-$theme.png"
done
