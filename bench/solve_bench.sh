#!/bin/sh
# The solver on every shipped stage: fewest shots, states searched and solve time with one world and with
# four worlds at once, and the speed-up. Run from the repository root after a build:
#   bench/solve_bench.sh [build/swapshot]
set -u
bin=${1:-build/swapshot}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
printf '| stage | shots | states | shots played | 1 world (s) | 4 worlds (s) | speed-up |\n'
printf '| --- | --- | --- | --- | --- | --- | --- |\n'
for set in 1 2 3 4 5 6 7; do
  for n in 1 2 3 4 5 6 7 8 9; do
    id=$set$n
    [ -f "assets/stages/set$set/$id.txt" ] || continue
    one=$("$bin" --solve --stage "$id" --threads 1 --seconds 60 --out /dev/null 2>&1 | tail -1)
    four=$("$bin" --solve --stage "$id" --threads 4 --seconds 60 --out /dev/null 2>&1 | tail -1)
    # "solvable in K shots (S states, P shots played, D deep, T s)"
    echo "$one|$four" | awk -v id="$id" -F'|' '{
      split($1, a, /[ (,]+/); split($2, b, /[ (,]+/);
      if ($1 !~ /^solvable/) { printf "| %s | not found: %s | | | | | |\n", id, $1; next }
      t1 = a[10]; t4 = b[10];
      printf "| %s | %s | %s | %s | %s | %s | %.2f |\n", id, a[3], a[5], a[7], t1, t4, (t4 > 0 ? t1 / t4 : 0) }'
  done
done
