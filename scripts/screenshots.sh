#!/usr/bin/env bash
# Takes the screenshots the AppStream metadata names, under Xvfb, from a map
# and a picture made here: OUTPUT_DIR/ulvane-map.png (English interface) and
# OUTPUT_DIR/ulvane-map-fr.png (French). The release publishes them at the
# address given to CMake as ULV_SCREENSHOTS_URL.
#   scripts/screenshots.sh [OUTPUT_DIR] [PROGRAM]
# OUTPUT_DIR defaults to build/screenshots, PROGRAM to the build tree's ulvane
# (built if missing); give /usr/bin/ulvane to photograph the installed package.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:-$top/build/screenshots}" && cd "${1:-$top/build/screenshots}" && pwd)"
program="${2:-}"
"$top/scripts/setup.sh" --test
if [ -z "$program" ]; then
    cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$top/build" --target ulvane -j"$(nproc)"
    program="$top/build/bin/ulvane"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# A town plan to draw areas on: park, pond, houses, a road.
picture="$work/town.png"
convert -size 720x460 xc:'#eef3e2' \
    -fill '#9fd18b' -draw 'roundrectangle 30,30 300,230 18,18' \
    -fill '#6fb7e8' -draw 'ellipse 165,130 70,45 0,360' \
    -fill '#d9d2c3' -draw 'rectangle 0,260 720,300' \
    -fill '#c9733f' -draw 'rectangle 360,40 470,150' -draw 'rectangle 500,40 680,150' \
    -fill '#b3563a' -draw 'polygon 360,40 415,10 470,40' -draw 'polygon 500,40 590,8 680,40' \
    -fill '#e3c16f' -draw 'rectangle 60,330 330,430' \
    -fill '#8c6bb1' -draw 'polygon 420,330 680,330 680,430 520,430 420,380' \
    "$picture"

map="$work/town.map"
cat >"$map" <<MAP
<img alt="Town plan" src="town.png" usemap="#town"/>
<map name="town" id="town">
    <area alt="Park" coords="30,30,300,230" href="park.html" shape="rect" color="4278255360"/>
    <area alt="Pond" coords="165,130,45" href="pond.html" shape="circle" color="4278190335"/>
    <area alt="Town hall" coords="500,40,590,8,680,40,680,150,500,150" href="townhall.html" shape="poly" color="4294901760"/>
    <area alt="Market" coords="60,330,330,430" href="market.html" shape="rect" color="4294934272"/>
    <area alt="Museum" coords="420,330,680,330,680,430,520,430,420,380" href="museum.html" shape="poly" color="4286578943"/>
</map>
MAP

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 2

shoot() { # LANG NAME
    local config="$work/config-$2"
    mkdir -p "$config"
    # a new user: no saved language, so the interface follows LANG
    # started beside the picture, which the map names by a relative path as a
    # web page would
    (cd "$work" && exec env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$1" DISPLAY="$display" \
        XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$work/data-$2" "$program" "$map") >"$work/$2.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    local window=""
    for _ in $(seq 1 60); do
        window="$(DISPLAY="$display" xdotool search --onlyvisible --name 'Ulvane' 2>/dev/null | head -1 || true)"
        [ -n "$window" ] && break
        sleep 0.5
    done
    [ -n "$window" ] || { cat "$work/$2.log"; echo "no window appeared" >&2; exit 1; }
    DISPLAY="$display" xdotool windowsize "$window" 1200 760 windowmove "$window" 0 0
    sleep 3 # let the window lay itself out and draw
    DISPLAY="$display" import -window "$window" "$out/$2.png"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$out/$2.png"
}
shoot en_US.UTF-8 ulvane-map
shoot fr_FR.UTF-8 ulvane-map-fr
