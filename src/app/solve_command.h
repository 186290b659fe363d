#pragma once
// --solve: the stage solver run from the command line, on worlds the application makes for it.
#include "app/options.h"
#include "stagecode/stage_code.h"

namespace swapshot {

/// Searches the stage (`options.stage`, else the code read from `options.stageFile`), prints its lint and
/// the outcome, and writes the solution script; the exit status (0 solved, 1 no solution, 2 not written).
int RunSolve(const Options& options, TextResource stage);

}  // namespace swapshot
