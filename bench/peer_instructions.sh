#!/bin/sh
# Instructions of the peer scene's build and frame, the game's against bare Box2D's, at 1k and 5k bodies, and of
# the enemy stage's frame, counted by callgrind (the same on a loaded machine as on an idle one).
# Usage: bench/peer_instructions.sh [BUILD_DIR]   (JOBS=N counts N at a time; 4 unless told)
# Each count is one call of the function named: the build of the whole layout, or one frame (the mean over 600).
set -e
dir=${1:-build-bench}
jobs=${JOBS:-4}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() {  # label program function frames-variable filter repetitions -> $out/label: "instructions calls"
    SWAPSHOT_PEER_FRAMES=600 SWAPSHOT_ENEMY_FRAMES=600 env "$4" valgrind --tool=callgrind \
        --callgrind-out-file="$out/$1.cg" --toggle-collect="*$3*" "$dir/$2" --benchmark_filter="$5" \
        --benchmark_repetitions="${6:-1}" --benchmark_min_time=0.000001 >/dev/null 2>&1
    python3 - "$out/$1.cg" "$3" >"$out/$1" <<'PY'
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
print(total, calls)
PY
}
running=0
start() {  # the count's arguments; at most $jobs at once
    count "$@" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then wait; running=0; fi
}
# A build is counted as the timing sees it: the difference between three repetitions and one, so that neither the
# game's first build (which fills the template caches, outside the timing) nor a first use of the heap counts.
for size in 1000 5000; do
    for reps in 1 3; do
        start gb$size.$reps peer_bench BuildPeerGame SWAPSHOT_PEER_FRAMES=1 "/$size\$" $reps
        start bb$size.$reps peer_bench BuildPeerBare SWAPSHOT_PEER_FRAMES=1 "/$size\$" $reps
    done
    start gf$size peer_bench StepPeerGame SWAPSHOT_PEER_FRAMES=600 "/$size\$"
    start bf$size peer_bench StepPeerBare SWAPSHOT_PEER_FRAMES=600 "/$size\$"
done
start ge enemy_bench StepEnemyGame SWAPSHOT_ENEMY_FRAMES=600 "^BM_EnemyFrame"
start be enemy_bench StepEnemyBare SWAPSHOT_ENEMY_FRAMES=600 "^BM_BareEnemyFrame"
wait
python3 - "$out" <<'PY'
import sys
d = sys.argv[1]
def read(name):
    total, calls = map(int, open(f"{d}/{name}").read().split())
    return total, calls
def v(name):  # instructions per call
    if name.startswith(("gb", "bb")):
        (t1, c1), (t3, c3) = read(name + ".1"), read(name + ".3")
        return (t3 - t1) / (c3 - c1)
    total, calls = read(name)
    return total / max(calls, 1)
for s in (1000, 5000):
    gb, bb, gf, bf = v(f"gb{s}"), v(f"bb{s}"), v(f"gf{s}"), v(f"bf{s}")
    print(f"{s} bodies: build game {gb/1e6:.2f} M bare {bb/1e6:.2f} M ({gb/bb:.3f}x); "
          f"frame game {gf/1e6:.3f} M bare {bf/1e6:.3f} M ({gf/bf:.3f}x)")
print(f"growth 1k -> 5k, build: game {v('gb5000')/v('gb1000'):.3f}x, bare {v('bb5000')/v('bb1000'):.3f}x; "
      f"frame: game {v('gf5000')/v('gf1000'):.3f}x, bare {v('bf5000')/v('bf1000'):.3f}x")
# What the game adds to Box2D's own calls (the same calls as bare's, so the two piles agree): per body at each size.
own1, own5 = v("gb1000") - v("bb1000"), v("gb5000") - v("bb5000")
print(f"the game's own share of a build: {own1/1e3/1000:.3f} k per body at 1k, {own5/1e3/5000:.3f} k at 5k "
      f"(growth {own5/own1:.3f}x); Box2D's share {v('bb5000')/v('bb1000'):.3f}x")
print(f"enemy frame (100 enemies, 200 bullets): game {v('ge')/1e6:.3f} M bare {v('be')/1e6:.3f} M "
      f"({v('ge')/v('be'):.3f}x)")
PY
