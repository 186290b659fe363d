#!/bin/sh
# The solver on every shipped stage: fewest shots, states searched, shots played, and the solve time with
# one world and with four worlds at once (the speed-up), and whether the solution's script replays to the
# clear hole. Run from the repository root after a build:
#   bench/solve_bench.sh [build/swapshot]
set -u
bin=${1:-build/swapshot}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
printf '| stage | fewest shots | states | shots played | 1 world (s) | 4 worlds (s) | speed-up | replay |\n'
printf '| --- | --- | --- | --- | --- | --- | --- | --- |\n'
for set in 1 2 3 4 5 6 7 8 9; do
  for n in 1 2 3 4 5 6 7 8 9; do
    id=$set$n
    [ -f "assets/stages/set$set/$id.txt" ] || continue
    one=$("$bin" --solve --stage "$id" --threads 1 --seconds 60 --out "$tmp/$id.txt" 2>&1 | tail -1)
    four=$("$bin" --solve --stage "$id" --threads 4 --seconds 60 --out "$tmp/$id-4.txt" 2>&1 | tail -1)
    replay=none
    if [ -f "$tmp/$id.txt" ]; then
      # A clear writes its StageClear event; the scripts of 1 and 4 worlds must be the same.
      if "$bin" --headless --stage "$id" --input "$tmp/$id.txt" --data-dir "$tmp/data" --dump - 2>/dev/null |
        grep -q "\"StageClear$set-$n\""; then replay=clears; else replay=FAILS; fi
      cmp -s "$tmp/$id.txt" "$tmp/$id-4.txt" || replay="$replay, 4 worlds differ"
    fi
    # "solvable in K shots (S states, P shots played, D deep, T s)"
    echo "$one|$four|$replay" | awk -v id="$id" -F'|' '{
      n = split($1, a, /[ (,]+/); split($2, b, /[ (,]+/);
      if ($1 !~ /^solvable/) { printf "| %s | not found: %s | | | | | | |\n", id, $1; next }
      t1 = a[12]; t4 = b[12];
      printf "| %s | %s | %s | %s | %s | %s | %.2f | %s |\n", id, a[3], a[5], a[7], t1, t4, (t4 > 0 ? t1 / t4 : 0), $3 }'
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
