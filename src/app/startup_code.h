#pragma once
// The start-up check of every data file reads most of the binary's code and constant data once; play needs a
// part of it. Once the check has passed, the process gives back its pages of the binary's code and constant
// data, and what play runs is mapped again (from the page cache, by the kernel, at its first touch): a run keeps
// only what play touches. The desktop binary lays its code out for this (CMakeLists.txt, src/app/*_code.order):
// what play runs together, then what only the check runs.
namespace swapshot {

/// Gives back this process's pages of the program's own code and constant data (its libraries' stay). Does
/// nothing under a debugger: a breakpoint written into a page would be dropped with it.
void ReleaseCheckCode();

}  // namespace swapshot
