#!/usr/bin/env bash
# Remakes the README's pictures in docs/: the game's playing screen and the converter's screen with
# its statistics, each photographed in a real terminal emulator (xterm on a virtual X display), and
# one real plot file from the corpus beside the DXF file the converter makes of it, the plot drawn by
# hp2xx and the DXF by ezdxf's drawing add-on: both are independent of this project.
# Not part of the tests. Usage: make-pictures.sh BUILD_DIR   (a release build; `make pictures`)
set -euo pipefail
build=$(realpath "${1:?usage: make-pictures.sh BUILD_DIR}")
repo=$(cd "$(dirname "$0")/.." && pwd)
docs="$repo/docs"
# Apache-2.0, see ../shared/corpus/hpgl/SOURCES.md: the licence allows showing a rendering of it.
plot="$repo/../shared/corpus/hpgl/space_shuttle_sc_ip.hpgl"
[[ -f $plot ]] || { echo "The plot file $plot is missing (HPGL corpus beside the repository)" >&2; exit 1; }
feed="$repo/tools/pty_feed.py"
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$docs"

# A virtual display of its own; Xvfb names the free display number it took.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 display_number <&"$display_fd"
export DISPLAY=":$display_number"

# Runs one program in an xterm of 80 x 25 cells, types KEYS into it, photographs the window after
# SHOT_AFTER seconds into PNG, then lets the keys run out and waits for the xterm to close.
photograph() {
  local png=$1 shot_after=$2 keys=$3
  shift 3
  local title="picture-$RANDOM"
  (cd "$work" && TERM=xterm-256color xterm -T "$title" -geometry 80x25+0+0 -fa "DejaVu Sans Mono" -fs 13 \
    -bg black -fg "#aaaaaa" -xrm "XTerm*allowTitleOps: false" -xrm "XTerm*cursorBlink: false" \
    -e /usr/bin/python3 "$feed" "$keys" -- "$@") &
  local xterm_pid=$!
  sleep "$shot_after"
  import -window "$title" "$work/shot.png"
  wait "$xterm_pid"
  # 64 colours are plenty for a text screen and keep the file small.
  convert "$work/shot.png" -colors 64 "PNG8:$png"
}

# The game: Anna against the computer, a few moves in, Anna to move; Escape leaves it without a
# best list. A move onto a cell the computer has taken meanwhile is refused, and the next one counts.
cp "$build/game/klaxe" "$work/klaxe"
photograph "$docs/klaxe-playing-screen.png" 15 "1:x 1:Anna\r 1:\r 1:n 2:a1 2:f6 2:c3 2:a6 2:c3 2:d4 4:\x1b" "$work/klaxe"

# The converter on the plot file, named as a user would name it, up to its statistics.
cp "$plot" "$work/SHUTTLE.PLT"
photograph "$docs/kurvolt-statistics.png" 4 "6:x" "$build/converter/kurvolt" SHUTTLE.PLT SHUTTLE.DXF

# The plot as hp2xx draws it, and the DXF file as ezdxf reads and draws it.
hp2xx -q -m png -c 1 -a 1 -h 120 -w 150 -f "$work/plot.png" "$work/SHUTTLE.PLT"
convert "$work/plot.png" -trim +repage -bordercolor white -border 10 -resize 480x360 -colors 16 "PNG8:$docs/shuttle-plot-hp2xx.png"
/usr/bin/python3 - "$work/SHUTTLE.DXF" "$work/dxf.png" << 'EOF'
import sys
import ezdxf
from ezdxf.addons.drawing import matplotlib as drawing
# The drawing has no colours of its own, so ezdxf draws it in white: on black, turned over below.
drawing.qsave(ezdxf.readfile(sys.argv[1]).modelspace(), sys.argv[2], bg="#000000", dpi=100)
EOF
convert "$work/dxf.png" -negate -trim +repage -bordercolor white -border 10 -resize 480x360 -colors 16 "PNG8:$docs/shuttle-dxf-ezdxf.png"
# The game in its own window at the player setup: photographed by the window test of the game,
# which types its way there and checks the picture before it saves it.
/usr/bin/python3 "$repo/tests/game/e2e/xklaxe_window_check.py" "$build/game/xklaxe" "$work/window.png"
convert "$work/window.png" -colors 64 "PNG8:$docs/xklaxe-window.png"
ls -l "$docs"/*.png
