#!/usr/bin/env bash
# Takes the pictures of docs/ on a 1600 x 1000 screen (Xvfb, no window manager), the program
# driven from the keyboard with xdotool as a user would drive it:
#   windows-1600x1000.png   the three windows as they open with the sample trace
#   graph-log-axis.png      a graph with a logarithmic x axis, information panels on show
#   graph-loaded.png        that graph's data file loaded back from the Graph file menu
# the graph window alone (900 x 650), each graph drawn by a script line on the sample trace,
# with the labels and the title the program gives it:
#   graph-2d.png            the cumulative counts of received packets at nodes 4 and 5, the
#                           second drawn from the menu in several-graphs mode
#   graph-histogram.png     the network's delays in 20 bins, with major grid lines
#   graph-3d.png            the node-pair matrix of sent packets
# and the JPEG images of a script run without a display (764 x 541), legends kept:
#   counts-cumulative.jpg, throughput-received.jpg, banded-delay.jpg, forwarded-bytes-matrix-3d.jpg
# Graphs that are looked at whenever the axes or the marks change, but that docs/ does not
# show, go to a second folder (build/pictures):
#   equal-delays.png        four delays of exactly 0.125 s, by packet id
#   one-value-histogram.png processing times that are all 0, as a histogram
#   one-point.png           the one delay between two nodes in a short interval
#   one-point-among-others.png   the same beside the delays in the network, several-graphs mode
#   one-bin-histogram.png   the delays in one equal-width bin: a bar from the least to the greatest
#   chain-delay-histogram.png    delays that differ in the 17th digit: one value's bar of all 20
#   chain-jitter-histogram.png   their jitter, all about 1e-17: one value's bar at 0
#   chain-jitter-histogram-lsx.png   that jitter on a logarithmic x axis: three bars apart
#   histogram-250-bins.png  the network delays in 250 bins of about 3 pixels: empty bins empty
#   histogram-1000-bins.png the same in 1000 bins, narrower than a pixel: each column the tallest
#   histogram-1000-bins-lsx.png   the same on a logarithmic x axis: the first bin on its own column
#   histograms-several-250.png    delays, jitter and processing times in 250 bins, several-graphs
#                           mode: the processing times' first bin of 657 apart from the y axis
#   throughput-at-zero.png  dropped packets per 0.1 s, at 0 for a while: the curve apart from the x axis
#   value-bars-several-graphs.png   two one-value bars, the second at the end of the x axis
# Usage: scripts/screenshots.sh [FOLDER [CHECKS]] (docs/, build/pictures). SCREEN=800x600
# takes them on a smaller screen (into folders of its own: docs/ shows 1600 x 1000).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(realpath -m "${1:-docs}")
checks=$(realpath -m "${2:-build/pictures}")
mkdir -p "$out" "$checks"

# The program works in a folder of this run's own (mktemp), so that runs at once, of one user
# or of several, never spoil each other's files. The main window shows the trace's folder: the
# run sees its folder at one path, $shown, in a mount namespace of its own that nobody else
# sees, so that the pictures show the same path on every run. ($shown itself stays an empty
# folder.) Where no mount namespace can be had, the pictures show the folder's own path.
shown=/tmp/zelkorn-pictures
if [ -z "${ZELKORN_PICTURES_FOLDER:-}" ]; then
    bash scripts/deps.sh screenshots
    bash scripts/build.sh
    own=$(mktemp -d -t zelkorn-pictures-XXXXXX)
    trap 'rm -rf "$own"' EXIT
    as=()
    [ "$(id -u)" -eq 0 ] || as=(--map-root-user)
    mkdir -p "$shown"
    if unshare --mount "${as[@]}" true 2>/dev/null; then
        ZELKORN_PICTURES_FOLDER=$own unshare --mount "${as[@]}" bash "$root/scripts/screenshots.sh" "$out" "$checks"
        exit
    fi
    echo "No mount namespace of its own: the pictures show the folder $own" >&2
    work=$own
else
    mount --bind "$ZELKORN_PICTURES_FOLDER" "$shown"
    work=$shown
fi
# a display number of our own: the first free one from 57 on
n=57
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 "${SCREEN:-1600x1000}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    [ -z "${own:-}" ] || rm -rf "$own"
}
trap cleanup EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export QT_QPA_PLATFORM=xcb

# The keys that open the graph window's menu item TAG: Alt and the top menu's letter, the
# submenu's place, the item's place (menus.tsv gives both orders).
menu_keys() {
    local tag=$1 path top sub keys=()
    path=$(awk -F'\t' -v t="$tag" '$1 == t {print $4}' ui/menus.tsv)
    top=${path%%/*}
    sub=${path#*/}
    case $top in
        wykresy2d) keys+=(alt+2) ;;
        wykresy3d) keys+=(alt+3) ;;
        histograms) keys+=(alt+d) ;;
    esac
    local s i
    s=$(awk -F'\t' -v top="$top" 'index($4, top "/") == 1 {sub(/^[^\/]*\//, "", $4); print $4}' ui/menus.tsv |
        awk '!seen[$0]++' | grep -nxF "$sub" | cut -d: -f1)
    for _ in $(seq 2 "$s"); do keys+=(Down); done
    keys+=(Right)
    i=$(awk -F'\t' -v p="$path" '$4 == p {print $1}' ui/menus.tsv | grep -nxF "$tag" | cut -d: -f1)
    for _ in $(seq 2 "$i"); do keys+=(Down); done
    keys+=(Return)
    echo "${keys[@]}"
}

# Presses keys in a window (the keyboard focus goes to it first).
keys_in() {
    local win=$1
    shift
    xdotool windowfocus --sync "$win"
    sleep 0.3
    for k in "$@"; do
        xdotool key "$k"
        sleep 0.15
    done
    sleep 0.8
}

# The n-th item (counted from 1) of a window's menu opened with Alt+letter.
item_in() {
    local win=$1 letter=$2 n=$3
    local keys=("alt+$letter")
    for _ in $(seq 2 "$n"); do keys+=(Down); done
    keys+=(Return)
    keys_in "$win" "${keys[@]}"
}

# Text typed into the main window's box TAG, which is clicked at its place in ui/zelkorn.ui
# (below the menu bar), then left with Return.
type_in_main() {
    local tag=$1 text=$2 x y w h
    read -r x y w h <<<"$(grep -o "name=\"$tag\"><property name=\"geometry\"><rect>.*</height>" "$root/ui/zelkorn.ui" |
        grep -o '[0-9]\+' | head -4 | tr '\n' ' ')"
    xdotool windowraise "$main"
    sleep 0.3
    xdotool mousemove --window "$main" $((x + w / 2)) $((y + h / 2 + 20)) click 1
    sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 20 "$text"
    xdotool key Return
    sleep 0.5
}

# The whole screen, each of the three windows outlined (there is no window manager to frame
# them), written to FOLDER/NAME (docs/ unless given). The graph window is raised over the
# others where a small screen makes them overlap; the keyboard focus is in the statistics
# window, so that no box shows its cursor.
shot() {
    local name=$1 folder=${2:-$out}
    xdotool windowraise "$graphs"
    xdotool windowfocus --sync "$stats"
    sleep 1
    local draw=() w x y width height
    for w in "$main" "$graphs" "$stats"; do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        x=$X y=$Y width=$WIDTH height=$HEIGHT
        draw+=(-draw "rectangle $x,$y $((x + width - 1)),$((y + height - 1))")
    done
    import -window root "$work/shot.png"
    convert "$work/shot.png" -fill none -stroke '#7a7a7a' "${draw[@]}" \
        -define png:exclude-chunks=date,time "$folder/$name"
    echo "wrote $folder/$name"
}

# Starts the program in the work folder with the given words and waits for its three windows.
start() {
    "$root/build/zelkorn" "$@" >>"$work/console.txt" 2>&1 &
    app=$!
    stats=$(xdotool search --sync --name '^Network information  ')
    graphs=$(xdotool search --sync --name '^Graphs  ')
    main=$(xdotool search --sync --name '^zelkorn$')
    sleep 1
}

# Ends the program started last and waits until its windows are gone.
stop() {
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=""
}

cp examples/sample.tr "$work/"
cd "$work"
start sample.tr
shot windows-1600x1000.png

# information panels: simulation, node, network delays, network hop counts, network
# processing times, network round trip times
for n in 1 2 3 5 7 9; do item_in "$stats" i "$n"; done
# save graph data files (the 4th item the keys reach: Copy graph to clipboard is disabled);
# logarithmic x axis; the mean throughput of sent bits by packet size in the network
item_in "$graphs" g 4
item_in "$graphs" o 9
read -r -a keys <<<"$(cd "$root" && menu_keys size_bandsnbit)"
keys_in "$graphs" "${keys[@]}"
shot graph-log-axis.png

# the logarithmic axis off again, the graph drawn from its data file: drawn as it was saved
item_in "$graphs" o 9
saved=$(ls "$work"/sample.tr-Mean\ throughput\ of\ sent\ bits*LSX*.zkn)
item_in "$graphs" g 1
dialog=$(xdotool search --sync --name '^Choose a graph to open$')
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool type --delay 20 "$saved"
xdotool key Return
sleep 1.5
shot graph-loaded.png
stop

# The pictures of CHECKS: each graph drawn by a script line, the windows left open (a script
# run with a display ends only when its header asks); the first graph with its legend.
graph_by_script() {
    local trace=$1 line=$2
    cp "$root/$trace" "$work/"
    printf 'GRAPHS LEGEND: ON\n\n\n\n\n\nGRAPHS\n%s\n' "$line" >"$work/graph.zks"
    rm -f "$work"/*.zkn
    start "$(basename "$trace")" -script graph.zks
    for _ in $(seq 100); do compgen -G "$work/*.zkn" >/dev/null && break; sleep 0.1; done
}
graph_by_script tests/fixtures/equal_delays.tr "End to end delay by packet id in network,"
shot equal-delays.png "$checks"
stop
graph_by_script tests/fixtures/wireless/aodv3_new.tr "Processing time frequency distribution in network,"
shot one-value-histogram.png "$checks"
stop
graph_by_script examples/sample.tr "End to end delay by packet id between nodes,CN: 0,ON: 4,ST: 0.5,ET: 0.6"
shot one-point.png "$checks"
# several-graphs mode on, then the delays of every packet of the interval beside the one point
item_in "$graphs" o 1
read -r -a keys <<<"$(cd "$root" && menu_keys id_delay_net)"
keys_in "$graphs" "${keys[@]}"
shot one-point-among-others.png "$checks"
stop
graph_by_script examples/sample.tr "End to end delay frequency distribution in network,HISTINT: 1"
shot one-bin-histogram.png "$checks"
stop
graph_by_script tests/fixtures/chain.tr "End to end delay frequency distribution in network,"
shot chain-delay-histogram.png "$checks"
stop
graph_by_script tests/fixtures/chain.tr "Jitter frequency distribution in network,"
shot chain-jitter-histogram.png "$checks"
stop
graph_by_script tests/fixtures/chain.tr "Jitter frequency distribution in network,LSX"
shot chain-jitter-histogram-lsx.png "$checks"
stop
for bins in 250 1000; do
    graph_by_script examples/sample.tr "End to end delay frequency distribution in network,HISTINT: $bins"
    shot "histogram-$bins-bins.png" "$checks"
    stop
done
graph_by_script examples/sample.tr "End to end delay frequency distribution in network,HISTINT: 1000,LSX"
shot histogram-1000-bins-lsx.png "$checks"
stop
# several-graphs mode on after the delays, then the jitter and the processing times
graph_by_script examples/sample.tr "End to end delay frequency distribution in network,HISTINT: 250"
item_in "$graphs" o 1
for tag in netjit_hist procnet_hist; do
    read -r -a keys <<<"$(cd "$root" && menu_keys "$tag")"
    keys_in "$graphs" "${keys[@]}"
done
shot histograms-several-250.png "$checks"
stop
graph_by_script examples/sample.tr "Throughput of dropped packets in network,TIL: 0.1"
shot throughput-at-zero.png "$checks"
stop
# the one delay between nodes 0 and 4 in 0.5-0.6 s, then in several-graphs mode the one of
# 0.86-1.01 s, the largest delay of the trace
graph_by_script examples/sample.tr "End to end delay frequency distribution between nodes,CN: 0,ON: 4,ST: 0.5,ET: 0.6"
item_in "$graphs" o 1
type_in_main endtime 1.01
type_in_main starttime 0.86
read -r -a keys <<<"$(cd "$root" && menu_keys wez_delay_hist)"
keys_in "$graphs" "${keys[@]}"
shot value-bars-several-graphs.png "$checks"
stop

# The graph window alone, moved to the screen's corner over the others and made 900 x 650, written to
# docs/NAME; the keyboard focus goes to the statistics window, so that no box of the graph window
# shows it.
window_shot() {
    local name=$1
    xdotool windowmove "$graphs" 0 0 windowsize "$graphs" 900 650 windowraise "$graphs"
    xdotool windowfocus --sync "$stats"
    sleep 1.5
    import -window "$graphs" "$work/window.png"
    convert "$work/window.png" -define png:exclude-chunks=date,time "$out/$name"
    echo "wrote $out/$name"
}
graph_by_script examples/sample.tr "Cumulative count of received packets at node,CN: 4"
# several-graphs mode on, node 5, and the same graph again from its menu item
item_in "$graphs" o 1
type_in_main aktwez 5
read -r -a keys <<<"$(cd "$root" && menu_keys suma_pak_odb)"
keys_in "$graphs" "${keys[@]}"
window_shot graph-2d.png
stop
graph_by_script examples/sample.tr "End to end delay frequency distribution in network,HISTINT: 20,MAJORGRID"
window_shot graph-histogram.png
stop
graph_by_script examples/sample.tr "Node pair matrix of sent packets,"
window_shot graph-3d.png
stop

# The JPEG images of a script run without a display, as docs/script.md shows them: each
# graph's image, its legend kept, copied to its name in docs/.
mkdir -p "$work/jpeg"
cp "$root/examples/sample.tr" "$work/jpeg/"
printf '%s\n' "SAVE GRAPHS TO JPEG: ON" "GRAPHS LEGEND: ON" "RESET OPTIONS: ON" "CLOSE PROGRAM WHEN FINISHED: ON" \
    % % GRAPHS \
    "Cumulative count of received packets at node,CN: 4" \
    "Throughput of received bits at node,CN: 4,TIL: 0.1" \
    "Mean delay by sent throughput in network,TIL: 0.25" \
    "Node pair matrix of forwarded bytes," >"$work/jpeg/docs.zks"
(cd "$work/jpeg" && QT_QPA_PLATFORM=offscreen "$root/build/zelkorn" sample.tr -script docs.zks >>"$work/console.txt" 2>&1)
for pair in "counts-cumulative:Cumulative count of received packets at node X_time CN_4" \
    "throughput-received:Throughput of received bits at node X_time TIL_0.1 CN_4" \
    "banded-delay:Mean delay by sent throughput in network X_throughput TIL_0.25" \
    "forwarded-bytes-matrix-3d:Node pair matrix of forwarded bytes X_forward node Y_receive node"; do
    cp "$work/jpeg/sample.tr-${pair#*:}.jpg" "$out/${pair%%:*}.jpg"
    echo "wrote $out/${pair%%:*}.jpg"
done

cd "$root"
# (no zelkorn.cfg in the folder: the defaults, which the program announces)
if grep "ERROR" "$work/console.txt" | grep -qv "Configuration file does not exist"; then
    echo "the program reported:" >&2
    cat "$work/console.txt" >&2
    exit 1
fi
