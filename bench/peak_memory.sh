#!/bin/sh
# Peak memory at 1,000 bodies: the game headless with the peer layout as a stage code (real Wall and Rock templates,
# the player and its clear hole far above), against bare Box2D's peer program on the same layout, and what each
# holds at that peak: anonymous memory (heap, stacks) apart from the files mapped (the binary, its libraries).
# Usage: bench/peak_memory.sh [BUILD_DIR] [RUNS]     (bare Box2D is built from ../shared/peers/box2d-bare if needed)
set -e
dir=${1:-build-bench}
runs=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
# The team's peer programs sit beside the main clone (../shared) and two levels above an engineer's (../../shared).
peers=${PEERS:-$root/../shared/peers}
[ -d "$peers" ] || peers=$root/../../shared/peers
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bare=$out/bare/box2d-bare
cmake -S "$peers/box2d-bare" -B "$out/bare" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out/bare" >/dev/null
"$root/bench/peer/stage-code.sh" "$root/bench/peer/layout-1000.txt" >"$out/stage.txt"
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
# RssAnon and RssFile of a long run of the same, read while it runs past its peak (both stay flat once built).
held() {
    "$@" >/dev/null 2>&1 &
    pid=$!
    sleep 1
    awk '/^(VmHWM|RssAnon|RssFile)/ { printf "%s %s  ", $1, $2 }' "/proc/$pid/status"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo
}
i=0
while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    echo "run $i (KiB): game $(peak "$dir/swapshot" --headless --data-dir "$out/data$i" --stage-file "$out/stage.txt" \
        --frames 600)  bare $(peak "$bare" "$root/bench/peer/layout-1000.txt" 600)  bare without a layout \
$(peak "$bare" "$out/none.txt" 600)  game --version $(peak "$dir/swapshot" --version)"
done
echo "game at its peak: $(held "$dir/swapshot" --headless --data-dir "$out/held" --stage-file "$out/stage.txt" --frames 36000)"
echo "bare at its peak: $(held "$bare" "$root/bench/peer/layout-1000.txt" 30000)"
