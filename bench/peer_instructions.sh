#!/bin/sh
# Instructions of the peer scene's build and frame, the game's against bare Box2D's, at 1k and 5k bodies, counted by
# callgrind (the same on a loaded machine as on an idle one). Usage: bench/peer_instructions.sh [BUILD_DIR]
# Each count is one call of the function named: the build of the whole layout, or one frame (the mean over 600).
set -e
dir=${1:-build-bench}
bench="$dir/peer_bench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() {  # function size frames -> instructions per call
    SWAPSHOT_PEER_FRAMES=$3 valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect="*$1*" \
        "$bench" --benchmark_filter="/$2\$" --benchmark_repetitions=1 --benchmark_min_time=0.000001 \
        >/dev/null 2>&1
    python3 - "$out/cg" "$1" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
total = int(re.search(r"^summary: (\d+)", text, re.M).group(1))
names, calls, current = {}, 0, None
for line in text.splitlines():
    m = re.match(r"c?fn=\((\d+)\)(?: (.*))?", line)
    if m:
        if m.group(2): names[m.group(1)] = m.group(2)
        current = names.get(m.group(1), "") if line.startswith("cfn=") else None
        continue
    m = re.match(r"calls=(\d+)", line)
    if m and current and sys.argv[2] in current and "(" in current: calls += int(m.group(1))
print(total / max(calls, 1))
PY
}
for size in 1000 5000; do
    gb=$(count BuildPeerGame $size 1); bb=$(count BuildPeerBare $size 1)
    gf=$(count StepPeerGame $size 600); bf=$(count StepPeerBare $size 600)
    python3 -c "
import sys; gb,bb,gf,bf=map(float,sys.argv[2:]); s=sys.argv[1]
print(f'{s} bodies: build game {gb/1e6:.2f} M bare {bb/1e6:.2f} M ({gb/bb:.2f}x); frame game {gf/1e6:.3f} M bare {bf/1e6:.3f} M ({gf/bf:.3f}x)')
" $size "$gb" "$bb" "$gf" "$bf"
    echo "$size $gb $bb $gf $bf" >>"$out/all"
done
python3 -c "
rows=[list(map(float,l.split())) for l in open('$out/all')]
a,b=rows
print(f'growth 1k -> 5k, build: game {b[1]/a[1]:.2f}x, bare {b[2]/a[2]:.2f}x; frame: game {b[3]/a[3]:.2f}x, bare {b[4]/a[4]:.2f}x')
"
