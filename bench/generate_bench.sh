#!/bin/sh
# The generator on daily stages: `--generate` with the default kinds and fewest shots, for consecutive seeds
# of the daily form (YYYYMMDD, from the first given), each run several times pinned to one core (the solver's
# forked worlds inherit the pinning), with the fewest shots found, the candidates tried, and the wall time's
# fastest, median and slowest run. Run from the repository root after a build:
#   bench/generate_bench.sh [build/swapshot] [first seed] [seeds] [repetitions] [core]
set -u
bin=${1:-build/swapshot}
first=${2:-20270101}
seeds=${3:-30}
reps=${4:-5}
core=${5:-9}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores; core $core, $reps runs a seed"
printf '| seed | fewest shots | candidate | fastest (s) | median (s) | slowest (s) | same stage every run |\n'
printf '| --- | --- | --- | --- | --- | --- | --- |\n'
all="$tmp/all"
: >"$all"
s=0
while [ "$s" -lt "$seeds" ]; do
  # Consecutive days from the first (a plain count past a month's end is still a seed of the same form).
  seed=$(date -u -d "$(echo "$first" | sed 's/\(....\)\(..\)\(..\)/\1-\2-\3/') + $s days" +%Y%m%d)
  : >"$tmp/times"
  r=0
  same=yes
  while [ "$r" -lt "$reps" ]; do
    start=$(date +%s.%N)
    taskset -c "$core" "$bin" --generate --seed "$seed" --out "$tmp/$seed-$r.txt" >"$tmp/out" 2>&1
    end=$(date +%s.%N)
    echo "$end $start" | awk '{ printf "%.3f\n", $1 - $2 }' >>"$tmp/times"
    [ "$r" -eq 0 ] || cmp -s "$tmp/$seed-0.txt" "$tmp/$seed-$r.txt" || same=no
    r=$((r + 1))
  done
  cat "$tmp/times" >>"$all"
  # "seed N: a stage of K shots (candidate C)"
  line=$(head -1 "$tmp/out")
  sort -n "$tmp/times" | awk -v seed="$seed" -v line="$line" -v same="$same" '
    { t[NR] = $1 }
    END {
      n = split(line, w, /[ ()]+/)
      shots = (line ~ /a stage of/) ? w[6] : "none"
      cand = (line ~ /a stage of/) ? w[n - 1] : "-"
      printf "| %s | %s | %s | %.2f | %.2f | %.2f | %s |\n", seed, shots, cand, t[1], t[int((NR + 1) / 2)], t[NR], same }'
  s=$((s + 1))
done
sort -n "$all" | awk '{ t[NR] = $1; sum += $1 }
  END { printf "all %d runs: fastest %.2f s, median %.2f s, mean %.2f s, slowest %.2f s\n", NR, t[1], t[int((NR + 1) / 2)], sum / NR, t[NR] }'
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
