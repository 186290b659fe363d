#pragma once
// The stage editor on the edit root: placing, selecting, dragging and deleting objects, and the parts around
// them, each in a file of its own: the palette (editor_palette), the inspector (editor_inspector), undo and
// redo (edit_history), the checks and the solve (editor_checks), opening and saving (stage_editor_files.cpp),
// trial play (stage_editor_trial.cpp) and proposals from the stage generator (stage_editor_generate.cpp). It lives on
// the edit root, so its history and its view survive a trial and the return from it.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "stagecode/stage_code.h"
#include "tools/background_solve.h"
#include "tools/edit_history.h"
#include "tools/editor_checks.h"
#include "tools/stage_generator.h"

namespace engine {
class Camera;
}

namespace swapshot {

class EncodeStage;
class MakingFromText;
struct StageObjectData;

class StageEditor : public engine::Component {
public:
    /// The object catalogue (resource path).
    std::string stageObjectData = "Data/StageObjectData";
    /// Stage code the editor opens when it is given none (empty: an empty stage).
    std::string starterStage;

    static constexpr const char* kTypeName = "StageEditor";
    const char* TypeName() const override { return kTypeName; }
    unsigned Roles() const override { return kRoleGui; }
    static void Register();

    /// Opens the stage chosen on the command line (the current stage), else the starter stage.
    void Start() override;
    /// Pointer and keys over the stage: place, select, drag, delete, zoom, undo and redo.
    void Update(float dt) override;
    void OnEnable() override;
    void OnGUI() override;
    /// Ends a solve still running.
    void OnDestroy() override;

    // ---- operations (the controls call these; so do tests) ----
    /// Replaces the stage with `text` through the editor loader; an undoable change.
    bool Open(const TextResource& text);
    /// Opens a stage file through the game's file reader (a regular file of at most 4 MB; a byte-order mark is
    /// skipped; a FIFO or a device is refused without waiting on it).
    bool OpenFile(const std::string& path);
    /// Opens what the author pasted into the open field: a share code (or a link holding one), else a file.
    bool OpenPasted(const std::string& pasted);
    /// Makes the share code of the stage (in a browser, a link to the page that opens it), shows it and copies
    /// it to the clipboard; problems the game would meet stop it.
    bool Share();
    /// The last share code or link made by Share.
    const std::string& shared() const { return shared_; }
    /// Opens stage `stageID` of the stage select, keeping its place for the check of its fewest shots.
    bool OpenStage(int stageID);
    /// Places a copy of catalogue entry `objectIndex` at `at` (snapped when snapping is on) and selects it.
    engine::GameObject* Place(int objectIndex, engine::Vec2 at);
    /// Moves an object (snapped when snapping is on); record the change with Commit.
    void MoveTo(engine::GameObject* object, engine::Vec2 at);
    /// Removes an object; an undoable change.
    void Delete(engine::GameObject* object);
    /// Records the stage as it is now as one step of the history (nothing when it did not change).
    void Commit();
    bool Undo();
    bool Redo();
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    /// The problems the game would meet with this stage: the builder's own log lines, an empty stage, a
    /// missing player or clear hole. Empty when the stage builds and can be played.
    std::vector<std::string> Validate();
    /// Saves under `filename` (refused names write nothing). Problems found by Validate stop the save unless
    /// `anyway`.
    bool Save(const std::string& filename, bool anyway = false);
    /// Starts trial play (problems stop it unless `anyway`).
    bool Trial(bool anyway = false);
    /// The author's checks at once: Validate's problems, objects outside every wall, and the last solve's
    /// fewest shots against the stage's place in the stage select (when it was opened from there).
    void Lint();
    /// Starts a solve of the stage as it is now in a process of its own; its result arrives in `lint` and
    /// `solveReport` a few frames after it ends. False (with `message`) when it cannot start.
    bool StartSolve();
    void StopSolve();
    bool solving() const { return checks_.solving(); }

    /// Starts a search, in a process of its own, for a stage from the kinds in `generateKinds` with seed
    /// `generateSeed`, and moves the seed on by one for the next press. The stage it finds replaces the stage
    /// a few frames after it ends, as one undoable change; finding none within `generateSeconds` is said in
    /// `message`. False (with `message`) when it cannot start.
    bool StartGenerate();
    void StopGenerate();
    bool generating() const { return generate_.running(); }

    /// Points the camera at the placed objects, zoomed so all of them show between the panels.
    void FrameStage();
    /// The stage code of the stage as it is now.
    std::string Code() const;
    engine::GameObject* selected() const { return selected_.get(); }
    void Select(engine::GameObject* object) { selected_ = object; }
    /// The topmost placed object under a world point, or null.
    engine::GameObject* ObjectAt(engine::Vec2 at) const;
    /// A world point as placing puts it: within the playable range, in whole units while snapping is on.
    engine::Vec2 Snapped(engine::Vec2 at) const;

    bool snap = true;
    /// The catalogue entry placed by a click on empty ground; −1: clicks only select.
    int paletteIndex = -1;
    /// The last message for the author (saved, refused, problems).
    std::string message;
    std::vector<std::string> problems;
    /// Findings of Lint and of the last solve.
    std::vector<std::string> lint;
    /// What the last solve said ("solvable in 3 shots (...)" or "no solution within ...").
    std::string solveReport;
    /// The game program that solves (itself, unless a test says otherwise).
    std::string solverProgram = "/proc/self/exe";
    double solveSeconds = 60;
    int solveThreads = 2;
    /// The seed the next Generate uses.
    std::uint64_t generateSeed = 1;
    /// The kinds Generate builds from (template names of the generator's kinds); all of them at first.
    std::vector<std::string> generateKinds{GeneratorKinds().begin(), GeneratorKinds().end()};
    double generateSeconds = 30;

private:
    enum class Pending { None, Save, Trial };
    const StageObjectData* Catalogue() const;
    EncodeStage* Encoder() const;
    MakingFromText* Loader() const;
    void ApplyHistory(const std::string* code);
    /// Whether the unit square of `at` has room for one more object besides `except`.
    bool RoomAt(engine::Vec2 at, const engine::GameObject* except) const;
    static std::string PileRefusal();
    /// Replaces the placed objects with `text`'s; what the loader refused becomes `problems` and holds back a
    /// save until the author saves anyway. False when something was refused.
    bool Load(const TextResource& text);
    /// The panel of the stage as a whole: undo and redo, open, save and play, the checks.
    void DrawStagePanel();
    /// The selection and hover boxes, the placing ghost and the hint line.
    void DrawOverlay();
    void RememberView();
    void PollSolve();
    void PollGenerate();
    /// The palette's part that chooses the kinds and the seed and starts a search, and its height.
    void DrawGenerateControls();
    float GenerateControlsHeight() const { return generateControlsHeight_; }
    /// The kinds Generate will use, as the palette shows them.
    std::string GenerateKindsText() const;

    EditHistory history_;
    engine::Ref<engine::GameObject> selected_;
    engine::Ref<engine::GameObject> dragging_;
    engine::Vec2 dragOffset_;
    engine::Vec2 dragFrom_, pressedAt_;
    bool dragStarted_ = false, dragMoved_ = false;
    bool opened_ = false;
    Pending pending_ = Pending::None;
    std::string fileName_ = "mystage";
    std::string openPath_;
    std::string shared_;
    /// The stage opened without some of its lines (empty: none was left out).
    std::string notLoaded_;
    /// The name this editor last saved under: saving there again asks nothing.
    std::string savedAs_;
    int openStageID_ = 11;
    // The view, kept across a trial.
    bool haveView_ = false, restoreView_ = false;
    engine::Vec3 viewPosition_;
    float viewSize_ = 8;
    EditorChecks checks_;
    BackgroundSolve generate_;
    std::uint64_t generatingSeed_ = 0;
    /// As tall as the generate controls were last drawn.
    float generateControlsHeight_ = 140;
    std::chrono::steady_clock::time_point generateStarted_;
};

}  // namespace swapshot
