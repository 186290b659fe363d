#pragma once
// --solve: the stage solver run from the command line, on worlds the application makes for it.
#include "app/options.h"
#include "stagecode/stage_code.h"

namespace swapshot {

/// Searches the stage (`options.stage`, else the code read from `options.stageFile`), prints its lint and
/// the outcome, and writes the solution script; the exit status (0 solved, 1 no solution, 2 not written).
int RunSolve(const Options& options, TextResource stage);

/// --generate: searches a stage for `options.seed` from the kinds asked for, prints what it made (or what no
/// candidate met) and writes the stage code to `options.out` or stdout; 0 made, 1 not found, 2 bad arguments.
int RunGenerate(const Options& options);

}  // namespace swapshot
