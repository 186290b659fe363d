/*
 * Keeps at most one solve running: each update first stores a finished solve's par, then tries to
 * start one for the first listed stage with neither a par nor an earlier try.
 */
#include "tools/saved_stage_solver.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "menus/stage_hole_manager.h"
#include "play/stage_record.h"
#include "stagecode/saved_stages.h"

namespace swapshot {

void SavedStageSolver::Register() {
    engine::Registry::Get()
        .Register<SavedStageSolver>(kTypeName)
        .Field("solveSeconds", &SavedStageSolver::solveSeconds)
        .Field("solveThreads", &SavedStageSolver::solveThreads);
}

void SavedStageSolver::Update(float) {
#ifndef __EMSCRIPTEN__
    // A page cannot start a process: there the par comes from a hint's solve or from the desktop editor.
    std::string report;
    // The record name is built from the solved code, so the par does not depend on what the list
    // shows now.
    if (checks_.PollSolve(report) && checks_.solveAnswered())
        StageRecord::StorePar(SavedStageRecordName(checks_.solvedCode()), checks_.solvedShots());
    if (checks_.solving() || program.empty()) return;
    const auto* manager = world().FindObjectOfType<StageHoleManager>();
    if (!manager) return;
    for (const SavedStage& stage : manager->myStagesShown()) {
        // The insert tests and marks at once: with A solved, B tried and C new, only C goes on.
        if (StageRecord::ParSolved(stage.recordName) || !tried_.insert(stage.recordName).second) continue;
        std::string error;
        if (!checks_.StartSolve(program, stage.code, solveSeconds, solveThreads, error))
            engine::Log::Write("My stages: " + stage.name + " was not solved: " + error);
        // One try per update, even when the start failed.
        return;
    }
#endif
}

}  // namespace swapshot
