/*
 * Turns pointer and key input into changes of the objects under the edit root, and draws the
 * boxes, laser lines and hints over them. The children of the root are the stage itself: Code()
 * has the encoder read them whenever stage code is needed, and the loader builds them anew from
 * code. Placing, deleting and a finished drag end in Commit, which hands the current code to the
 * history; undo and redo go the opposite way, from the history through the loader. Update takes in
 * finished background work first, then the pointer, then the keys, while OnGUI draws and calls the
 * same operations from its controls.
 */
#include "tools/stage_editor.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/camera.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "objects/target_status.h"
#include "play/stage_record.h"
#include "stagecode/data_manager.h"
#include "stagecode/encode_stage.h"
#include "stagecode/making_from_text.h"
#include "stagecode/saved_stages.h"
#include "stagecode/stage_code_data.h"
#include "stagecode/stage_object_data.h"
#include "tools/editor_drawing.h"
#include "tools/editor_inspector.h"
#include "tools/editor_palette.h"

namespace swapshot {

void StageEditor::Register() {
    engine::Registry::Get()
        .Register<StageEditor>(StageEditor::kTypeName)
        .Field("stageObjectData", &StageEditor::stageObjectData)
        .Field("starterStage", &StageEditor::starterStage)
        .Field("snap", &StageEditor::snap);
}

const StageObjectData* StageEditor::Catalogue() const { return LoadStageObjectData(stageObjectData); }
// Null when the edit root carries no such component; Code() then gives an empty string.
EncodeStage* StageEditor::Encoder() const { return gameObject().GetComponent<EncodeStage>(); }
MakingFromText* StageEditor::Loader() const { return gameObject().GetComponent<MakingFromText>(); }

void StageEditor::Start() {
    // The flag lets the body run once, so a repeated call cannot replace a stage that is being
    // edited.
    if (gameObject().IsDestroying() || opened_) return;
    opened_ = true;
    const auto& chosen = DataManager::GetPlayStagecodeText();
    if (chosen && Loader()) {
        // Load and not Open: Open would also commit a step and frame the view, which the end of
        // this method does in its own way. The message stays when lines were refused, since it
        // then tells what is left out.
        if (Load(*chosen)) message.clear();  // nothing to tell
        // A stage of the stage select keeps its place, for the check of its fewest shots.
        const StageCodeData* stages = LoadStageCodeData();
        // The chosen number alone is not enough: the place in the stage select counts only when
        // the listed text equals the text just opened.
        const auto listed = stages ? stages->StageCode(DataManager::GetPlayStageData()) : std::nullopt;
        if (listed && listed->text == chosen->text) {
            openStageID_ = DataManager::GetPlayStageData();
            checks_.SetStage(openStageID_);
        }
    } else if (!starterStage.empty() && Loader())
        Loader()->MakeFromCode({"starter stage", starterStage});
    // Must come after the loading above, because Code() reads the objects that now exist. Reset
    // makes the opened stage the starting point of the history instead of a step in it.
    history_.Reset(Code());
    FrameStage();
}

// Measures the box around the positions of the active objects, not their outlines; the margin of
// 1.5 units on each side leaves room for their extent.
void StageEditor::FrameStage() {
    engine::Camera* camera = world().mainCamera();
    if (!camera) return;
    bool any = false;
    float left = 0, right = 0, bottom = 0, top = 0;
    for (const auto& child : gameObject().children()) {
        if (!child->activeSelf() || child->IsDestroying()) continue;
        const engine::Vec3 p = child->position();
        // The first object sets all four sides; starting from zero would pull the world's origin
        // into the box.
        if (!any) left = right = p.x, bottom = top = p.y;
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
        any = true;
    }
    // An empty stage leaves the camera where it is.
    if (!any) return;
    // The panels cover the sides of the view: fit the stage into the middle part, with a margin.
    const float visibleAspect = std::max(0.5f, camera->aspect() * 0.56f);
    // The size is half the visible height, so the width is divided by the aspect to compare the
    // two. With an aspect of 1.78 the middle part has about 1.0: a stage 20 wide and 6 high needs
    // 4.5 for its height and about 11.5 for its width, and the larger wins.
    const float half = std::max((top - bottom) / 2 + 1.5f, ((right - left) / 2 + 1.5f) / visibleAspect);
    camera->orthographicSize = std::clamp(half, 5.0f, 40.0f);
    const engine::Vec3 at = camera->gameObject().position();
    camera->gameObject().SetPosition({(left + right) / 2, (bottom + top) / 2, at.z});
}

std::string StageEditor::Code() const {
    const EncodeStage* encoder = Encoder();
    const std::optional<std::string> code = encoder ? encoder->CreateStageCode() : std::nullopt;
    return code.value_or(std::string());
}

// ---- history ----

void StageEditor::Commit() { history_.Commit(Code()); }

// Lets go of the selection and the drag first, because the loader replaces the objects they point
// to. It neither commits, as the history has already moved to this step, nor goes through Load, so
// the file name and the list of problems stay. `code` must not be null; both callers check it.
void StageEditor::ApplyHistory(const std::string* code) {
    selected_ = nullptr;
    dragging_ = nullptr;
    if (MakingFromText* loader = Loader()) loader->MakeFromCode({"editor history", *code});
}

bool StageEditor::Undo() {
    const std::string* code = history_.Undo();
    if (code) ApplyHistory(code);
    // The pointer turns into the answer: null, with nothing to undo, gives false.
    return code;
}

bool StageEditor::Redo() {
    const std::string* code = history_.Redo();
    if (code) ApplyHistory(code);
    return code;
}

// ---- placing, selecting, moving ----

engine::Vec2 StageEditor::Snapped(engine::Vec2 at) const {
    const float r = StageCodeBounds::kPlayableRange;
    // Clamping comes before rounding. Halves round away from zero: within the range, 2.5 becomes 3
    // and -2.5 becomes -3.
    at = {std::clamp(at.x, -r, r), std::clamp(at.y, -r, r)};
    return snap ? engine::Vec2{std::round(at.x), std::round(at.y)} : at;
}

// Counts the other active objects in the same unit square. With a limit of four, three others
// leave room and four do not. A dragged object is passed as `except`, or it would count against
// itself.
bool StageEditor::RoomAt(engine::Vec2 at, const engine::GameObject* except) const {
    const long long spot = StageCodeBounds::SpotOf(at.x, at.y);
    int there = 0;
    for (const auto& child : gameObject().children())
        if (child.get() != except && child->activeSelf() && !child->IsDestroying()) {
            const engine::Vec3 p = child->position();
            there += StageCodeBounds::SpotOf(p.x, p.y) == spot;
        }
    return there < StageCodeBounds::kMaxOnOneSpot;
}

std::string StageEditor::PileRefusal() {
    return "A unit square holds at most " + std::to_string(StageCodeBounds::kMaxOnOneSpot) +
           " objects (the game builds no more there).";
}

engine::GameObject* StageEditor::Place(int objectIndex, engine::Vec2 at) {
    MakingFromText* loader = Loader();
    if (!loader) return nullptr;
    // Tested at the snapped point, where the copy will land, which can lie in another unit square
    // than the click. A refusal leaves the selection and the history as they were.
    if (!RoomAt(Snapped(at), nullptr)) {
        message = PileRefusal();
        return nullptr;
    }
    // Only the kind and the place are set; the line's other fields keep their defaults.
    StageCodeLine line;
    line.objectIndex = objectIndex;
    const engine::Vec2 p = Snapped(at);
    line.x = p.x;
    line.y = p.y;
    std::string error;
    engine::GameObject* copy = loader->MakeCopy(line, error);
    if (!copy) {
        message = error;
        return nullptr;
    }
    selected_ = copy;
    Commit();
    return copy;
}

// Neither checks for room nor commits: a drag calls this frame after frame, and Update does both
// once at the release.
void StageEditor::MoveTo(engine::GameObject* object, engine::Vec2 at) {
    if (!object) return;
    const engine::Vec2 p = Snapped(at);
    object->SetPosition({p.x, p.y, 0});
}

void StageEditor::Delete(engine::GameObject* object) {
    // Only direct children of the edit root are part of the stage, so anything else is left alone.
    if (!object || object->parent() != &gameObject()) return;
    world().Destroy(object);
    if (selected_.get() == object) selected_ = nullptr;
    Commit();
}

engine::GameObject* StageEditor::ObjectAt(engine::Vec2 at) const {
    const auto& children = gameObject().children();
    // Runs backwards, so the later child wins where two overlap. Both tests are made on one child
    // before the next is tried: a later child's centre circle beats an earlier child's outline.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::GameObject* child = it->get();
        if (!child->activeSelf() || child->IsDestroying()) continue;
        for (const Outline& o : OutlinesOf(*child))
            if (Inside(o.points, at)) return child;
        const engine::Vec3 p = child->position();
        if ((engine::Vec2{p.x, p.y} - at).Length() < 0.35f) return child;
    }
    return nullptr;
}

// ---- checks ----

std::vector<std::string> StageEditor::Validate() {
    return checks_.Validate(gameObject(), Catalogue(), stageObjectData, Code());
}

void StageEditor::Lint() {
    problems = Validate();
    lint = checks_.Findings();
    message = problems.empty() && lint.empty() ? "Lint: nothing found." : "Lint: see below.";
}

bool StageEditor::StartSolve() {
    if (solving()) return false;
    problems = Validate();
    if (!problems.empty()) {
        message = "Not solved: the stage has problems.";
        return false;
    }
    std::string error;
    if (!checks_.StartSolve(solverProgram, Code(), solveSeconds, solveThreads, error)) {
        message = "The solve could not start: " + error;
        return false;
    }
    // Cleared only once the solve has started, so a failed start keeps the previous report.
    solveReport.clear();
    message = "Solving...";
    return true;
}

void StageEditor::StopSolve() {
    if (!solving()) return;
    checks_.StopSolve();
    message = "Solve stopped.";
}

// Ends a running stage search as well as a solve.
void StageEditor::OnDestroy() {
    checks_.StopSolve();
    generate_.Stop();
}

// Past the first line it goes on only when a solve has delivered its result. The par is stored
// under the code that was solved, not under Code(), since the stage may have been edited
// meanwhile.
void StageEditor::PollSolve() {
    if (!checks_.PollSolve(solveReport)) return;
    // A stage of the author's own keeps what the solve found as its par, for when it is played from My stages.
    if (checks_.stage() == 0 && checks_.solveAnswered())
        StageRecord::StorePar(SavedStageRecordName(checks_.solvedCode()), checks_.solvedShots());
    Lint();
    // Set after Lint, which writes a message of its own.
    message = "Solve done.";
}

// ---- each frame ----

void StageEditor::Update(float) {
    if (gameObject().IsDestroying()) return;
    // Polled before the camera is looked up, so results arrive even in a world without one.
    PollSolve();
    PollGenerate();
    engine::Camera* camera = world().mainCamera();
    if (!camera) return;
    // Done before the pointer is converted below, so this frame's world point already belongs to
    // the restored view.
    if (restoreView_) {
        camera->gameObject().SetPosition(viewPosition_);
        camera->orthographicSize = viewSize_;
        restoreView_ = false;
    }
    engine::Input& input = world().input;
    const engine::Vec3 w3 = camera->ScreenToWorldPoint(input.pointer);
    const engine::Vec2 at{w3.x, w3.y};

    // A wheel step up zooms in by 15 percent: a size of 8 becomes 6.8. The world point `at` was
    // taken before this, so a press in the same frame still means the spot seen when clicking.
    if (input.wheel != 0)
        camera->orthographicSize = std::clamp(camera->orthographicSize * std::pow(0.85f, input.wheel), 2.5f, 40.0f);

    if (input.pointerPressed) {
        // An object under the pointer takes the press even while a kind is chosen in the palette;
        // placing needs empty ground.
        if (engine::GameObject* hit = ObjectAt(at)) {
            selected_ = hit;
            dragging_ = hit;
            const engine::Vec3 p = hit->position();
            // Keeps the grabbed point under the pointer: an object at (3, 2) pressed at (3.2, 2.1)
            // gets the offset (-0.2, -0.1), so a pointer at (5.2, 2.1) puts it at (5, 2).
            dragOffset_ = engine::Vec2{p.x, p.y} - at;
            dragFrom_ = {p.x, p.y};
            pressedAt_ = input.pointer;
            dragStarted_ = dragMoved_ = false;
        } else if (paletteIndex >= 0) {
            Place(paletteIndex, at);
        } else {
            selected_ = nullptr;
        }
    }
    // A click selects; only a pointer that goes a few pixels from its press drags (and snaps).
    constexpr float kDragPixels = 4;
    // The frame of the release still moves the object, so the last pointer position counts.
    if (engine::GameObject* moving = dragging_.get(); moving && (input.pointerHeld || input.pointerReleased)) {
        // Once started, a drag stays started, even if the pointer returns close to the press. The
        // distance is in screen pixels and so does not depend on the zoom.
        dragStarted_ = dragStarted_ || (input.pointer - pressedAt_).Length() >= kDragPixels;
        if (dragStarted_) {
            const engine::Vec3 before = moving->position();
            MoveTo(moving, at + dragOffset_);
            const engine::Vec3 after = moving->position();
            // With snapping, a started drag may not change the position at all; the release then
            // has nothing to check or record.
            dragMoved_ = dragMoved_ || before.x != after.x || before.y != after.y;
        }
    }
    if (engine::GameObject* moved = dragging_.get(); !input.pointerHeld && moved) {
        dragging_ = nullptr;
        const engine::Vec3 p = moved->position();
        // Room is checked only here, so an object may pass over full squares on its way.
        if (dragMoved_ && !RoomAt({p.x, p.y}, moved)) {
            // The game builds at most four objects on one unit square: the fifth goes back where it was.
            moved->SetPosition({dragFrom_.x, dragFrom_.y, 0});
            message = PileRefusal();
        } else if (dragMoved_) {
            // One commit at the release makes the whole drag a single step for undo.
            Commit();
        }
    }

    if ((input.KeyPressed("delete") || input.KeyPressed("backspace")) && selected_.get()) Delete(selected_.get());
    if (input.KeyPressed("escape")) {
        selected_ = nullptr;
        paletteIndex = -1;
    }
    if (input.CtrlHeld()) {
        if (input.KeyPressed("z") && !input.ShiftHeld())
            Undo();
        else if (input.KeyPressed("y") || (input.KeyPressed("z") && input.ShiftHeld()))
            Redo();
    }
    // Comes last, after this frame's zoom has been applied.
    RememberView();
}

// ---- the GUI ----

void StageEditor::OnGUI() {
    if (gameObject().IsDestroying()) return;
    DrawOverlay();
    DrawPalettePanel(world(), Catalogue(), paletteIndex, snap, GenerateControlsHeight(),
                     [&] { DrawGenerateControls(); });
    // The panel only reports what is to be done; recording and deleting stay with the editor's own
    // operations.
    switch (DrawInspectorPanel(selected_.get(), Catalogue(), snap)) {
        case InspectorAction::Commit:
            Commit();
            break;
        case InspectorAction::Delete:
            Delete(selected_.get());
            break;
        case InspectorAction::None:
            break;
    }
    DrawStagePanel();
    DrawChecksPanel(message, problems, solveReport, lint, [&] {
        // The buttons show only while a refused save or trial waits and its problems are still
        // listed; a later check that finds none hides them.
        if (pending_ == Pending::None || problems.empty()) return;
        if (ImGui::Button(pending_ == Pending::Save ? "Save anyway" : "Play anyway"))
            pending_ == Pending::Save ? Save(fileName_, true) : Trial(true);
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) pending_ = Pending::None;
    });
}

void StageEditor::DrawOverlay() {
    engine::Camera* camera = world().mainCamera();
    if (!camera) return;
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const float ppu = camera->PixelsPerUnit();
    // Draws a square around the object's position that reaches its farthest outline point along
    // either axis, at least 0.45 units, plus 4 pixels. At 40 pixels per unit, a point 1.5 units
    // away gives 64 pixels to each side.
    auto outline = [&](engine::GameObject* object, ImU32 colour, float thickness) {
        const engine::Vec3 p = object->position();
        const engine::Vec2 c = camera->WorldToScreenPoint(p);
        float reach = 0.45f;
        for (const Outline& o : OutlinesOf(*object))
            for (const engine::Vec2& q : o.points)
                reach = std::max(reach, std::max(std::abs(q.x - p.x), std::abs(q.y - p.y)));
        const float r = reach * ppu + 4;
        draw->AddRect(ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), colour, 3, 0, thickness);
    };
    const ImGuiIO& io = ImGui::GetIO();
    const engine::Vec3 w3 = camera->ScreenToWorldPoint(engine::Vec2{io.MousePos.x, io.MousePos.y});
    const engine::Vec2 at{w3.x, w3.y};
    // While the mouse is over a panel there is neither a hover box nor a ghost.
    const bool overStage = !io.WantCaptureMouse;
    // The lasers the pigs of one group will hold between them in play, in their order, the ring closed.
    std::map<int, std::vector<ImVec2>> rings;
    for (const auto& child : gameObject().children()) {
        const auto* status = child->GetComponent<TargetStatus>();
        if (!status || status->objecttemplate != "Pig" || !child->activeSelf() || child->IsDestroying()) continue;
        const engine::Vec2 s = camera->WorldToScreenPoint(child->position());
        rings[status->groupID].emplace_back(s.x, s.y);
    }
    for (const auto& [group, pigs] : rings)
        if (pigs.size() >= 2)  // two pigs hold one laser; a closed line of two points would have no width
            draw->AddPolyline(pigs.data(), static_cast<int>(pigs.size()), IM_COL32(255, 80, 80, 190),
                              pigs.size() > 2 ? ImDrawFlags_Closed : ImDrawFlags_None, 2.5f * EditorScale());
    engine::GameObject* hover = overStage ? ObjectAt(at) : nullptr;
    if (hover && hover != selected_.get()) outline(hover, IM_COL32(255, 255, 255, 90), 1.5f);
    if (engine::GameObject* s = selected_.get(); s && s->activeInHierarchy())
        outline(s, IM_COL32(240, 228, 66, 230), 2.5f);
    // The ghost of the kind a click would place, where it would land.
    if (overStage && !hover && paletteIndex >= 0) {
        // Goes through Snapped as Place does, so the ghost stands where the copy will land.
        const engine::Vec2 p = camera->WorldToScreenPoint({Snapped(at).x, Snapped(at).y, 0});
        DrawKindPreview(world(), Catalogue(), draw, paletteIndex, p.x, p.y, ppu, 0.45f);
    }
    // The hint line along the bottom.
    ImGui::SetNextWindowPos(ImVec2(8, io.DisplaySize.y - 8 - EditorHintHeight()));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x - 16, EditorHintHeight()));
    ImGui::Begin("##hints", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus);
    // The coordinates shown are the raw point under the mouse, before snapping.
    ImGui::TextDisabled(
        "click: place / select   drag: move   Del: delete   right-drag: pan   wheel: zoom   Space: grid   "
        "Ctrl+Z: undo   Ctrl+Y: redo   (%.1f, %.1f)",
        at.x, at.y);
    ImGui::End();
}

}  // namespace swapshot
