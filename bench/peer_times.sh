#!/bin/sh
# Times of the peer scene and the enemy stage, the game's against bare Box2D's: each program pinned to one core,
# the repetitions of the two sides interleaved at random in one process (Google Benchmark's own interleaving), so
# that a change in the machine's load, and the state of the heap, meet both sides alike.
# Usage: bench/peer_times.sh [BUILD_DIR] [CORE] [REPETITIONS]   (defaults: build-bench, core 11, 8 repetitions)
# Prints, per measure, each side's fastest and median repetition, the ratio of the fastest (what bench/README's
# tables give) and of the medians, and each side's spread (slowest over fastest).
set -e
dir=${1:-build-bench}
core=${2:-11}
reps=${3:-8}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for b in peer_bench enemy_bench; do
    taskset -c "$core" "$dir/$b" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=false --benchmark_format=json 2>/dev/null >"$out/$b.json"
done
python3 - "$out" <<'PY'
import json, statistics, sys
d = sys.argv[1]
runs = {}
for b in ("peer_bench", "enemy_bench"):
    for r in json.load(open(f"{d}/{b}.json"))["benchmarks"]:
        if r.get("run_type") == "iteration":
            runs.setdefault(r["run_name"], []).append(r)
def values(name, key):
    return [r[key] for r in runs[name]]
def line(what, game, bare, target):
    r, m = min(game) / min(bare), statistics.median(game) / statistics.median(bare)
    verdict = "" if not target else ("met" if r <= target else "MISSED")
    print(f"{what:26} game {min(game):8.4f} (median {statistics.median(game):8.4f}, spread {max(game) / min(game):.2f}) "
          f"bare {min(bare):8.4f} (median {statistics.median(bare):8.4f}, spread {max(bare) / min(bare):.2f})  "
          f"ratio {r:.2f}x (medians {m:.2f}x)  target {target or '-'} {verdict}")
for s in (1000, 5000):
    g, b = f"BM_PeerGame/{s}", f"BM_PeerBare/{s}"
    line(f"frame median {s // 1000}k (ms)", values(g, "frame_median_ms"), values(b, "frame_median_ms"), 1.08)
    line(f"build {s // 1000}k (ms)", values(g, "build_ms"), values(b, "build_ms"), 2.5)
g1, g5 = min(values("BM_PeerGame/1000", "build_ms")), min(values("BM_PeerGame/5000", "build_ms"))
b1, b5 = min(values("BM_PeerBare/1000", "build_ms")), min(values("BM_PeerBare/5000", "build_ms"))
print(f"{'growth 1k -> 5k, build':26} game {g5 / g1:.2f}x bare {b5 / b1:.2f}x (fastest repetitions)")
line("enemy frame (us)", values("BM_EnemyFrame", "real_time"), values("BM_BareEnemyFrame", "real_time"), 1.3)
PY
