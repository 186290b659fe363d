#!/bin/sh
# Prints a peer layout (bench/peer/layout-N.txt) as a stage code the game plays with --stage-file: the player and
# its clear hole far above, then the walls, then the rocks (catalogue entries 0, 3, 1 and 2; real Wall and Rock
# templates).
# Usage: bench/peer/stage-code.sh LAYOUT >STAGE
awk 'BEGIN { print "0 -300 300 0"; print "3 -296 300 0" }
     $1 == "wall" { walls = walls "1 " $2 + 0 " " $3 + 0 " 0\n" }
     $1 == "rock" { rocks = rocks "2 " $2 + 0 " " $3 + 0 " 0\n" }
     END { printf "%s%s", walls, substr(rocks, 1, length(rocks) - 1) }' "${1:?usage: bench/peer/stage-code.sh LAYOUT}"
