/*
 * Edits a stage as live child objects of the editor and treats its encoded text as the single
 * truth: history, validation, the solver and saving all start from the string that Code() returns.
 * Update turns pointer and keys into placing, moving and deleting, and Commit records a new
 * history step once an edit is finished. Undo and redo rebuild the children from a stored string.
 * Saving and playing first run Validate, which builds the text in a scratch world, and a refused
 * action stays pending until confirmed or cancelled. OnGUI draws the panels, which call the same
 * methods.
 */
#include "tools/stage_editor.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/camera.h"
#include "engine/gui.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "objects/target_status.h"
#include "stagecode/data_manager.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/encode_stage.h"
#include "stagecode/making_from_text.h"
#include "stagecode/stage_code_data.h"
#include "stagecode/stage_object_data.h"
#include "tools/draw_grid.h"
#include "tools/stage_lint.h"

namespace swapshot {

namespace {

constexpr float kPanelWidth = 236;
constexpr float kInspectorWidth = 300;
constexpr size_t kMaxOpenBytes = 1 << 20;  // a stage code is a few hundred bytes; refuse anything huge

// The alpha argument multiplies the colour's own alpha, so a half-transparent fill of 0.5 drawn at
// 0.45 ends at 0.225.
ImU32 ToImColor(engine::Color c, float alpha = 1) { return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a * alpha)); }

// The inert copies of every catalogue kind that the palette and the placing ghost draw from, kept under one
// inactive object so that nothing of theirs runs.
engine::GameObject* PaletteHolder(engine::World& world) {
    // The holder is looked up in the given world on each call instead of being cached, so a
    // different world gets its own. One that is being destroyed is passed over.
    for (auto& root : world.roots())
        if (root->name == "EditorPalette" && !root->IsDestroying()) return root.get();
    engine::GameObject* holder = world.CreateObject("EditorPalette");
    holder->SetActive(false);
    return holder;
}

engine::GameObject* PaletteCopy(engine::World& world, const ObjectData& entry, int index) {
    engine::GameObject* holder = PaletteHolder(world);
    const std::string name = "kind" + std::to_string(index);
    // The name made from the catalogue index is the cache key, so a kind is instantiated once per
    // holder and found by name afterwards.
    for (auto& child : holder->children())
        if (child->name == name) return child.get();
    engine::LoadError error;
    const engine::ObjectTemplate* tmpl = engine::Resources::Template(entry.templateName, &error);
    // A template that cannot be loaded leaves an empty object under the same name. The preview
    // then draws nothing, and the load is not tried again on every frame.
    engine::GameObject* copy = tmpl ? engine::Instantiate(*tmpl, holder) : world.CreateObject(name, holder);
    if (copy) {
        copy->name = name;
        // Outlines are in world space, so the copy has to sit at the origin for its points to
        // serve as offsets from the preview's centre.
        copy->SetPosition({0, 0, 0});
    }
    return copy;
}

// The shapes of an object as world-space outlines, in drawing order.
struct Outline {
    std::vector<engine::Vec2> points;
    engine::Color fill, stroke;
    // In world units, like the points; zero means no edge is drawn.
    float strokeWidth = 0;
    int order = 0;
};

std::vector<Outline> OutlinesOf(const engine::GameObject& object) {
    std::vector<Outline> out;
    // The object's own switch is not looked at (the palette's copies sit under an inactive holder); parts its
    // template switches off stay hidden.
    object.Walk([&](const engine::GameObject& o) {
        if (&o != &object && !o.activeSelf()) return false;
        for (auto* shape : o.GetComponents<engine::ShapeRenderer>()) {
            // Screen shapes are left out, so they add neither to the drawing nor to the area that
            // can be clicked.
            if (shape->shape == engine::ShapeRenderer::Shape::Screen || !shape->enabled()) continue;
            Outline line;
            line.points = shape->WorldOutline();
            line.fill = shape->color;
            line.stroke = shape->outlineColor;
            line.strokeWidth = shape->outlineWidth;
            line.order = shape->sortingOrder;
            // Fewer than three points enclose no area. Dropping them here also keeps empty
            // polygons away from Inside, which starts from the last point.
            if (line.points.size() >= 3) out.push_back(std::move(line));
        }
        return true;
    });
    // The stable sort keeps the walk order among shapes of equal order, so overlapping parts do
    // not swap places.
    std::stable_sort(out.begin(), out.end(), [](const Outline& a, const Outline& b) { return a.order < b.order; });
    return out;
}

// Counts the edges crossed by a ray going right from p; an odd count means inside. For the square
// from (0,0) to (2,2) and p = (1,1), the edge at x = 2 lies to the right and flips the result,
// while the edge at x = 0 does not, so the answer is true.
bool Inside(const std::vector<engine::Vec2>& polygon, engine::Vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const engine::Vec2 a = polygon[i], b = polygon[j];
        // The first test takes only edges with ends on different sides of p.y. It counts a shared
        // corner once and also rules out horizontal edges, for which the division would be by
        // zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Draws catalogue entry `index` as its template looks, centred on a screen point.
void DrawKindPreview(engine::World& world, const StageObjectData* catalogue, ImDrawList* draw, int index, float cx,
                     float cy, float pixelsPerUnit, float alpha) {
    if (!catalogue || index < 0 || index >= static_cast<int>(catalogue->objectList.size())) return;
    engine::GameObject* copy = PaletteCopy(world, catalogue->objectList[static_cast<size_t>(index)], index);
    if (!copy) return;
    std::vector<ImVec2> points;
    for (const Outline& o : OutlinesOf(*copy)) {
        points.clear();
        // Screen y grows downwards, so y is subtracted. At 32 pixels per unit, the point (0.5,
        // 0.5) lands 16 pixels right of the centre and 16 above it.
        for (const engine::Vec2& p : o.points) points.emplace_back(cx + p.x * pixelsPerUnit, cy - p.y * pixelsPerUnit);
        draw->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), ToImColor(o.fill, alpha));
        if (o.strokeWidth > 0 && o.stroke.a > 0)
            draw->AddPolyline(points.data(), static_cast<int>(points.size()), ToImColor(o.stroke, alpha),
                              ImDrawFlags_Closed, std::max(1.0f, o.strokeWidth * pixelsPerUnit));
    }
}

// The section heading of a panel.
void Heading(const char* text) {
    ImGui::Spacing();
    ImGui::TextDisabled("%s", text);
    ImGui::Separator();
}

// Returns the whole file, or an empty string with error set. On success error is left as it was,
// so the caller passes in an empty one and tests that, because an empty file also gives an empty
// string.
std::string ReadTextFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = path + ": cannot be read", std::string();
    std::string text;
    char buffer[4096];
    // The last block is usually short: read then fails but gcount is still positive. A file of
    // 5000 bytes arrives as 4096 and then 904, and the next read gives 0 and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Checked after each block, so a huge file is given up at most one block past the limit
        // instead of being read to its end.
        if (text.size() > kMaxOpenBytes) return error = path + ": too large for a stage code", std::string();
    }
    return text;
}

// An ImGui text field over a std::string.
bool InputString(const char* label, std::string& value, size_t capacity = 256) {
    std::vector<char> buffer(capacity, '\0');
    // The buffer starts zeroed and one byte is held back, so the copy is always terminated. A
    // longer value shows cut off, and the string itself changes only when the user edits the
    // field.
    value.copy(buffer.data(), capacity - 1);
    if (!ImGui::InputText(label, buffer.data(), capacity)) return false;
    value = buffer.data();
    return true;
}

}  // namespace

void StageEditor::Register() {
    engine::Registry::Get()
        .Register<StageEditor>(StageEditor::kTypeName)
        .Field("stageObjectData", &StageEditor::stageObjectData)
        .Field("starterStage", &StageEditor::starterStage)
        .Field("snap", &StageEditor::snap);
}

// These three look their object up on each call and can give null, so callers test the result
// before using it.
const StageObjectData* StageEditor::Catalogue() const { return LoadStageObjectData(stageObjectData); }
EncodeStage* StageEditor::Encoder() const { return gameObject().GetComponent<EncodeStage>(); }
MakingFromText* StageEditor::Loader() const { return gameObject().GetComponent<MakingFromText>(); }

void StageEditor::Start() {
    if (gameObject().IsDestroying() || opened_) return;
    // The flag lets the opening stage be loaded only once; a later Start leaves the edited objects
    // as they are.
    opened_ = true;
    const auto& chosen = DataManager::GetPlayStagecodeText();
    if (chosen && Loader()) {
        Loader()->MakeFromCode(*chosen);
        // A stage of the stage select keeps its place, for the check of its fewest shots.
        const StageCodeData* stages = LoadStageCodeData();
        const auto listed = stages ? stages->StageCode(DataManager::GetPlayStageData()) : std::nullopt;
        // The number is kept only if the listed stage has exactly the text that was loaded, so a
        // different text is not measured against that stage's shots.
        if (listed && listed->text == chosen->text) openStageID_ = stageID_ = DataManager::GetPlayStageData();
    } else if (!starterStage.empty() && Loader())
        Loader()->MakeFromCode({"starter stage", starterStage});
    // Taken after loading and not through Commit, so the opening stage is the first history entry
    // and undo cannot go back to the time before it.
    ResetHistory();
    FrameStage();
}

// Centres the camera on the box around the positions of the active children and picks a size that
// holds it. Without a camera or any such child the view stays as it is.
void StageEditor::FrameStage() {
    engine::Camera* camera = world().mainCamera();
    if (!camera) return;
    bool any = false;
    float left = 0, right = 0, bottom = 0, top = 0;
    for (const auto& child : gameObject().children()) {
        if (!child->activeSelf() || child->IsDestroying()) continue;
        const engine::Vec3 p = child->position();
        // The first child sets all four limits; starting from zero would pull the origin into the
        // box of a stage that lies away from it.
        if (!any) left = right = p.x, bottom = top = p.y;
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
        any = true;
    }
    if (!any) return;
    // The panels cover the sides of the view: fit the stage into the middle part, with a margin.
    const float visibleAspect = std::max(0.5f, camera->aspect() * 0.56f);
    // The larger of the height's and the width's need wins. With aspect 16:9 the usable aspect is
    // about 0.996; a box 20 wide and 10 high needs 6.5 for its height and 11.5 / 0.996, about
    // 11.55, for its width, so the size is 11.55.
    const float half = std::max((top - bottom) / 2 + 1.5f, ((right - left) / 2 + 1.5f) / visibleAspect);
    camera->orthographicSize = std::clamp(half, 5.0f, 40.0f);
    const engine::Vec3 at = camera->gameObject().position();
    camera->gameObject().SetPosition({(left + right) / 2, (bottom + top) / 2, at.z});
}

void StageEditor::OnEnable() {
    // Back from a trial: the editing scene's camera is new; give it the view the author left.
    if (haveView_) restoreView_ = true;
}

void StageEditor::ResetHistory() {
    history_.assign(1, Code());
    historyIndex_ = 0;
}

// An absent encoder and a stage that gives no code both come back as an empty string, which
// Validate reports as an empty stage.
std::string StageEditor::Code() const {
    const EncodeStage* encoder = Encoder();
    const std::optional<std::string> code = encoder ? encoder->CreateStageCode() : std::nullopt;
    return code.value_or(std::string());
}

// Ends one edit. Nothing is stored if the text equals the current entry, so callers may call it
// without knowing whether anything changed.
void StageEditor::Commit() {
    const std::string now = Code();
    if (now == history_[historyIndex_]) return;
    // Entries after the current one are cut off first. With A, B, C and the index on B after an
    // undo, a new state D gives A, B, D with the index on D, and C can no longer be redone.
    history_.resize(historyIndex_ + 1);
    history_.push_back(now);
    historyIndex_ = history_.size() - 1;
}

// Rebuilds the stage from the current entry. Selection and drag are dropped first because they
// refer to objects of the state being left.
void StageEditor::ApplyHistory() {
    selected_ = nullptr;
    dragging_ = nullptr;
    if (MakingFromText* loader = Loader()) loader->MakeFromCode({"editor history", history_[historyIndex_]});
}

bool StageEditor::Undo() {
    if (!CanUndo()) return false;
    --historyIndex_;
    ApplyHistory();
    return true;
}

bool StageEditor::Redo() {
    if (!CanRedo()) return false;
    ++historyIndex_;
    ApplyHistory();
    return true;
}

bool StageEditor::OpenStage(int stageID) {
    const StageCodeData* stages = LoadStageCodeData();
    const std::optional<TextResource> code = stages ? stages->StageCode(stageID) : std::nullopt;
    if (!code) {
        message = "There is no stage " + std::to_string(stageID) + ".";
        return false;
    }
    // Open resets stageID_ to 0, so the number has to be set after it. It is set even if only part
    // of the stage could be built.
    const bool whole = Open({"stage " + std::to_string(stageID), code->text});
    stageID_ = stageID;
    return whole;
}

// Replaces the stage with the given text and returns whether all of it was built. The result is
// committed to the existing history instead of starting a new one, so undo leads back to the stage
// that was there before.
bool StageEditor::Open(const TextResource& text) {
    MakingFromText* loader = Loader();
    if (!loader) return false;
    selected_ = nullptr;
    stageID_ = 0;
    solvedShots_ = 0;
    const size_t lines = SplitStageLines(text.text).size();
    const int made = loader->MakeFromCode(text);
    Commit();
    FrameStage();
    const bool whole = text.text.empty() || made == static_cast<int>(lines);
    message = whole ? "opened " + text.name
                    : "opened " + text.name + " up to line " + std::to_string(made) + " (see the problem below)";
    problems.clear();
    if (!whole) {
        const auto& log = engine::Log::Lines();
        // The newest log line is taken as the reason why the build stopped short.
        if (!log.empty()) problems.push_back(log.back());
    }
    return whole;
}

engine::Vec2 StageEditor::Snapped(engine::Vec2 at) const {
    // Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3. This matches the grid,
    // whose lines run on the half-units between the whole positions.
    return snap ? engine::Vec2{std::round(at.x), std::round(at.y)} : at;
}

// Builds the object through the loader from a one-line record, as a stage text would. If that
// fails, the loader's error becomes the message, and selection and history stay untouched.
engine::GameObject* StageEditor::Place(int objectIndex, engine::Vec2 at) {
    MakingFromText* loader = Loader();
    if (!loader) return nullptr;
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

// Does not commit, since a drag calls it on every frame; the caller commits when the move is over.
void StageEditor::MoveTo(engine::GameObject* object, engine::Vec2 at) {
    if (!object) return;
    const engine::Vec2 p = Snapped(at);
    object->SetPosition({p.x, p.y, 0});
}

void StageEditor::Delete(engine::GameObject* object) {
    // Only direct children of the editor belong to the stage, so anything else, such as a part
    // inside one of them, is refused.
    if (!object || object->parent() != &gameObject()) return;
    world().Destroy(object);
    if (selected_.get() == object) selected_ = nullptr;
    Commit();
}

// Goes through the children from last to first, so of two overlapping objects the later one is
// hit.
engine::GameObject* StageEditor::ObjectAt(engine::Vec2 at) const {
    const auto& children = gameObject().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::GameObject* child = it->get();
        if (!child->activeSelf() || child->IsDestroying()) continue;
        for (const Outline& o : OutlinesOf(*child))
            if (Inside(o.points, at)) return child;
        const engine::Vec3 p = child->position();
        // Objects with tiny or no shapes can still be picked within 0.35 units of their position.
        // The test belongs to each child's turn, so a later child's circle wins over an earlier
        // child's outline.
        if ((engine::Vec2{p.x, p.y} - at).Length() < 0.35f) return child;
    }
    return nullptr;
}

// Returns the problems found, with an empty list meaning that the stage may be saved or played. It
// also refreshes placement_ as a side product; those findings are shown by Lint but do not hold up
// a save.
std::vector<std::string> StageEditor::Validate() {
    std::vector<std::string> found;
    const std::string code = Code();
    const StageObjectData* catalogue = Catalogue();
    if (!catalogue) return {"the object catalogue " + stageObjectData + " cannot be read"};
    if (code.empty()) return {"The stage is empty: the game cannot build a stage from nothing."};
    bool player = false, hole = false;
    for (const auto& child : gameObject().children()) {
        if (!child->activeSelf() || child->IsDestroying()) continue;
        if (const auto* status = child->GetComponent<TargetStatus>()) {
            player = player || status->objecttemplate == "Player";
            hole = hole || status->objecttemplate == "ClearHole";
        }
    }
    // The real builder, in a world of its own, with the holders the containers are filed under.
    const size_t logBefore = engine::Log::Lines().size();
    {
        engine::World scratch;
        for (const ObjectData& entry : catalogue->objectList) {
            if (entry.NoParent) continue;
            const engine::ObjectTemplate* tmpl =
                engine::Resources::Template(std::string("Prefab/") + ParentNameText(entry.parentName));
            // Several kinds can share a parent, so a holder is created only if the scratch world
            // has none with that tag yet.
            if (tmpl && !scratch.Find(tmpl->root.tag)) scratch.CreateObject(tmpl->root.tag);
        }
        DecodeStageScript::Build(scratch, *catalogue, {"editor stage", code});
        placement_ = LintPlacement(scratch);
    }
    const auto& log = engine::Log::Lines();
    for (size_t i = logBefore; i < log.size(); ++i) found.push_back(log[i]);
    if (!player) found.push_back("There is no player: nothing can be played.");
    if (!hole) found.push_back("There is no clear hole: the stage can never be cleared.");
    return found;
}

// The file name is checked first, then the stage. Problems stop the save and mark it as pending,
// and the panel then offers to repeat it with anyway set. The check runs again in that call too,
// so the list shown fits what is being saved.
bool StageEditor::Save(const std::string& filename, bool anyway) {
    std::string reason;
    if (!EncodeStage::IsSafeFileName(filename, reason)) {
        message = "Not saved: " + reason + ".";
        problems.clear();
        return false;
    }
    problems = Validate();
    if (!problems.empty() && !anyway) {
        message = "Not saved yet: the stage has problems.";
        pending_ = Pending::Save;
        return false;
    }
    pending_ = Pending::None;
    const EncodeStage* encoder = Encoder();
    std::string result;
    const bool ok = encoder && encoder->CreateStageCode(filename, &result);
    message = ok ? result : "Not saved: " + result;
    return ok;
}

bool StageEditor::Trial(bool anyway) {
    problems = Validate();
    if (!problems.empty() && !anyway) {
        message = "Not played yet: the stage has problems.";
        pending_ = Pending::Trial;
        return false;
    }
    pending_ = Pending::None;
    EncodeStage* encoder = Encoder();
    if (!encoder) return false;
    // The view is stored and the drag dropped before the trial starts, so that on return the
    // camera can be put back and no object still hangs on the pointer.
    RememberView();
    dragging_ = nullptr;
    encoder->GoTrialStage();
    return true;
}

void StageEditor::RememberView() {
    if (engine::Camera* camera = world().mainCamera()) {
        viewPosition_ = camera->gameObject().position();
        viewSize_ = camera->orthographicSize;
        haveView_ = true;
    }
}

namespace {
// Seconds on a clock that never jumps with the system time. Only differences between two calls
// mean anything.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

void StageEditor::Lint() {
    problems = Validate();
    lint = placement_;
    // The shot check needs both a solved result and a stage number. A stage opened from a file has
    // number 0 and skips it.
    if (solvedShots_ > 0 && stageID_)
        if (const StageCodeData* stages = LoadStageCodeData())
            if (std::string line = LintShots(stageID_, solvedShots_, *stages); !line.empty()) lint.push_back(line);
    message = problems.empty() && lint.empty() ? "Lint: nothing found." : "Lint: see below.";
}

// Unlike saving and playing, a solve cannot be forced past the problems that Validate finds.
bool StageEditor::StartSolve() {
    if (solving()) return false;
    problems = Validate();
    if (!problems.empty()) {
        message = "Not solved: the stage has problems.";
        return false;
    }
    std::string error;
    if (!solve_.Start(solverProgram, Code(), solveSeconds, solveThreads, error)) {
        message = "The solve could not start: " + error;
        return false;
    }
    solveStarted_ = Now();
    // Cleared only after a successful start, so a solve that fails to start leaves the previous
    // verdict on view.
    solveReport.clear();
    solvedShots_ = 0;
    message = "Solving...";
    return true;
}

void StageEditor::StopSolve() {
    if (!solving()) return;
    solve_.Stop();
    message = "Solve stopped.";
}

// A solve still running when the editor goes is stopped along with it.
void StageEditor::OnDestroy() { solve_.Stop(); }

void StageEditor::PollSolve() {
    if (!solving() || !solve_.Poll()) return;
    // The solve's lines: "lint: ..." findings, then its verdict.
    std::istringstream lines(solve_.output());
    for (std::string line; std::getline(lines, line);) {
        // Matching at position 0 accepts only lines that begin with the words. The other output,
        // including the lint lines, is passed over, as Lint() below makes its own findings.
        if (line.rfind("solvable in ", 0) == 0) {
            solveReport = line;
            // The prefix is 12 characters long and atoi stops at the first character that is no
            // digit, so a line "solvable in 3 shots" gives 3.
            solvedShots_ = std::atoi(line.c_str() + 12);
        } else if (line.rfind("no solution", 0) == 0) {
            solveReport = line;
        }
    }
    if (solveReport.empty())
        solveReport = "The solve ended without a verdict (status " + std::to_string(solve_.status()) + ").";
    // Runs after solvedShots_ is set so that the shot check can use it. Lint writes its own
    // message, which is why the final one comes after it.
    Lint();
    message = "Solve done.";
}

void StageEditor::Update(float) {
    if (gameObject().IsDestroying()) return;
    // Comes before the camera test, so a finished solve is collected even while the world has no
    // main camera.
    PollSolve();
    engine::Camera* camera = world().mainCamera();
    if (!camera) return;
    // The stored view goes back before the pointer is turned into a world point, and before
    // RememberView below would overwrite it with the new camera's own view.
    if (restoreView_) {
        camera->gameObject().SetPosition(viewPosition_);
        camera->orthographicSize = viewSize_;
        restoreView_ = false;
    }
    engine::Input& input = world().input;
    const engine::Vec3 w3 = camera->ScreenToWorldPoint(input.pointer);
    const engine::Vec2 at{w3.x, w3.y};

    if (input.wheel != 0)
        camera->orthographicSize = std::clamp(camera->orthographicSize * std::pow(0.85f, input.wheel), 2.5f, 40.0f);

    if (input.pointerPressed) {
        // An object under the pointer comes before the chosen kind, so a press on it starts a drag
        // and never places a second object there. With neither, the press clears the selection.
        if (engine::GameObject* hit = ObjectAt(at)) {
            selected_ = hit;
            dragging_ = hit;
            const engine::Vec3 p = hit->position();
            // Keeps the grabbed spot under the pointer. An object at (3, 2) taken at (3.3, 1.9)
            // has the offset (-0.3, 0.1); with the pointer at (5.4, 1.8) it goes to (5.1, 1.9),
            // which snaps to (5, 2).
            dragOffset_ = engine::Vec2{p.x, p.y} - at;
            dragMoved_ = false;
        } else if (paletteIndex >= 0) {
            Place(paletteIndex, at);
        } else {
            selected_ = nullptr;
        }
    }
    // The release frame is included so that the last stretch of motion still counts before the
    // drag ends below.
    if (engine::GameObject* moving = dragging_.get(); moving && (input.pointerHeld || input.pointerReleased)) {
        const engine::Vec3 before = moving->position();
        MoveTo(moving, at + dragOffset_);
        const engine::Vec3 after = moving->position();
        dragMoved_ = dragMoved_ || before.x != after.x || before.y != after.y;
    }
    if (!input.pointerHeld && dragging_.get()) {
        dragging_ = nullptr;
        // One commit for the whole drag makes it a single undo step, however many frames it took.
        if (dragMoved_) Commit();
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
    // Stored every frame, so the latest view is at hand whichever way the scene is left.
    RememberView();
}

// ---- the GUI ----

void StageEditor::OnGUI() {
    if (gameObject().IsDestroying()) return;
    DrawOverlay();
    DrawPalette();
    DrawInspector();
    DrawStagePanel();
    DrawChecks();
}

void StageEditor::DrawPalette() {
    const StageObjectData* catalogue = Catalogue();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(kPanelWidth, io.DisplaySize.y - 52), ImGuiCond_Always);
    ImGui::Begin("Palette", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_AlwaysVerticalScrollbar);
    if (ImGui::Selectable("  Select and move", paletteIndex < 0)) paletteIndex = -1;
    ImGui::Checkbox("Snap to whole units", &snap);
    DrawGrid* grid = world().FindObjectOfType<DrawGrid>();
    if (grid) {
        bool on = grid->OnGrid;
        if (ImGui::Checkbox("Grid (Space)", &on)) grid->ChangeBlocked(on);
    }
    ImGui::Separator();
    // Three tiles a row, whatever the catalogue holds (the scrollbar is always there, so the tiles never move).
    const int columns = 3;
    // Two gaps of 4 pixels come off the width before it is shared: 200 available gives (200 - 8) /
    // 3 = 64 for a tile.
    const float cell = std::max(40.0f, (ImGui::GetContentRegionAvail().x - 4 * (columns - 1)) / columns);
    for (size_t i = 0; catalogue && i < catalogue->objectList.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::string& name = catalogue->objectList[i].templateName;
        if (index % columns) ImGui::SameLine(0, 4);
        // All tiles use the same button label, so the index has to keep their ids apart.
        ImGui::PushID(index);
        // Read before the button is drawn, because the button moves the cursor on and the picture
        // and name are placed from this corner.
        const ImVec2 corner = ImGui::GetCursorScreenPos();
        // Held in a local because the click below changes paletteIndex; the colour must be popped
        // exactly when it was pushed. A click on the chosen tile goes back to selecting.
        const bool chosen = paletteIndex == index;
        if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.84f, 0.37f, 0.0f, 0.75f));
        if (ImGui::Button("##kind", ImVec2(cell, cell + 16))) paletteIndex = chosen ? -1 : index;
        if (chosen) ImGui::PopStyleColor();
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%d  %s", index, name.c_str());
        DrawKindPreview(world(), catalogue, ImGui::GetWindowDrawList(), index, corner.x + cell / 2,
                        corner.y + cell / 2 - 2, cell * 0.42f, 1);
        const float scale = 0.72f;
        const ImVec2 size = ImGui::CalcTextSize(name.c_str());
        ImGui::GetWindowDrawList()->AddText(
            nullptr, ImGui::GetFontSize() * scale,
            ImVec2(corner.x + std::max(2.0f, (cell - size.x * scale) / 2), corner.y + cell - 2),
            ImGui::GetColorU32(ImGuiCol_Text), name.c_str());
        ImGui::PopID();
    }
    ImGui::End();
}

void StageEditor::DrawInspector() {
    const ImGuiIO& io = ImGui::GetIO();
    // Below the pause button, which holds the top-right corner of every scene (a tenth of the view high).
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - kInspectorWidth - 8, 8 + io.DisplaySize.y * 0.1f),
                            ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(kInspectorWidth, 0), ImGuiCond_Always);
    ImGui::Begin("Inspector", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_AlwaysAutoResize);
    engine::GameObject* object = selected_.get();
    auto* status = object ? object->GetComponent<TargetStatus>() : nullptr;
    if (!status) {
        ImGui::TextDisabled("Nothing selected.");
        ImGui::TextDisabled("Click an object on the stage.");
        ImGui::End();
        return;
    }
    const StageObjectData* catalogue = Catalogue();
    // Stays null for an object whose kind number lies outside the catalogue; its values can then
    // still be edited under numbered labels.
    const ObjectData* entry =
        catalogue && status->objectID >= 0 && status->objectID < static_cast<int>(catalogue->objectList.size())
            ? &catalogue->objectList[static_cast<size_t>(status->objectID)]
            : nullptr;
    ImGui::Text("%s", status->objecttemplate.c_str());
    ImGui::SameLine();
    ImGui::TextDisabled("(kind %d)", status->objectID);
    const engine::Vec3 p = object->position();
    float xy[2] = {p.x, p.y};
    ImGui::SetNextItemWidth(-70);
    // The object follows the field live while it is dragged. With snap on, the drag speed is a
    // whole unit and typed values are rounded too.
    if (ImGui::DragFloat2("position", xy, snap ? 1.0f : 0.05f, 0, 0, "%.2f"))
        object->SetPosition({snap ? std::round(xy[0]) : xy[0], snap ? std::round(xy[1]) : xy[1], 0});
    // The commit waits until the field is let go, so one drag of the value makes one undo step.
    if (ImGui::IsItemDeactivatedAfterEdit()) Commit();
    ImGui::SetNextItemWidth(-70);
    ImGui::InputInt("group id", &status->groupID);
    // The second test catches a change on a frame where the field is not active, which the end of
    // an edit alone would not report.
    if (ImGui::IsItemDeactivatedAfterEdit() || (ImGui::IsItemEdited() && !ImGui::IsItemActive())) Commit();
    const size_t described = entry ? entry->statusTagList.size() : 0;
    // Missing values are filled with zeros: with three described and one present, two are added.
    // Values beyond the description are kept and shown as plain numbers.
    if (status->abilityID.size() < described) status->abilityID.resize(described, 0);
    if (!status->abilityID.empty()) Heading("status values");
    for (size_t i = 0; i < status->abilityID.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        int& value = status->abilityID[i];
        const StatusData* data = i < described ? &entry->statusTagList[i] : nullptr;
        const std::string label =
            data && !data->statusName.empty() ? data->statusName : "value " + std::to_string(i + 1);
        ImGui::SetNextItemWidth(-110);
        if (data && !data->statusList.empty()) {
            // A value outside the named choices is shown as its number instead of being changed,
            // so looking at an object does not alter it.
            const std::string current = value >= 0 && value < static_cast<int>(data->statusList.size())
                                            ? data->statusList[static_cast<size_t>(value)]
                                            : std::to_string(value);
            if (ImGui::BeginCombo(label.c_str(), current.c_str())) {
                for (size_t k = 0; k < data->statusList.size(); ++k)
                    if (ImGui::Selectable(data->statusList[k].c_str(), value == static_cast<int>(k))) {
                        // Written before Commit, which encodes the stage from the objects as they
                        // are at that moment.
                        value = static_cast<int>(k);
                        Commit();
                    }
                ImGui::EndCombo();
            }
        } else {
            ImGui::InputInt(label.c_str(), &value);
            if (ImGui::IsItemDeactivatedAfterEdit() || (ImGui::IsItemEdited() && !ImGui::IsItemActive())) Commit();
        }
        ImGui::PopID();
    }
    ImGui::Spacing();
    // Comes after the fields, as the object and its status are not used again once it has been
    // deleted.
    if (ImGui::Button("Delete (Del)")) Delete(object);
    ImGui::End();
}

void StageEditor::DrawStagePanel() {
    const ImGuiIO& io = ImGui::GetIO();
    // Anchored at its top, so its buttons stay put while messages grow below them.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - kInspectorWidth - 8, std::max(250.0f, io.DisplaySize.y * 0.5f)),
                            ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(kInspectorWidth, 0), ImGuiCond_Always);
    // Long findings scroll inside the panel instead of running off the bottom of the screen.
    const float top = std::max(250.0f, io.DisplaySize.y * 0.5f);
    // On a screen 720 high the panel starts at 360 and may grow to 720 - 360 - 40 = 320; on low
    // screens it may still reach 120.
    ImGui::SetNextWindowSizeConstraints(ImVec2(kInspectorWidth, 0),
                                        ImVec2(kInspectorWidth, std::max(120.0f, io.DisplaySize.y - top - 40)));
    ImGui::Begin("Stage", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::BeginDisabled(!CanUndo());
    if (ImGui::Button("Undo")) Undo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!CanRedo());
    if (ImGui::Button("Redo")) Redo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::TextDisabled("%d objects", static_cast<int>(std::count_if(
                                          gameObject().children().begin(), gameObject().children().end(),
                                          [](const auto& c) { return c->activeSelf() && !c->IsDestroying(); })));

    Heading("open");
    ImGui::SetNextItemWidth(90);
    ImGui::InputInt("##stage", &openStageID_);
    ImGui::SameLine();
    if (ImGui::Button("Open stage")) OpenStage(openStageID_);
    ImGui::SetNextItemWidth(-92);
    InputString("##file", openPath_, 1024);
    ImGui::SameLine();
    if (ImGui::Button("Open file")) {
        std::string error;
        const std::string text = ReadTextFile(openPath_, error);
        // The error decides, not the text, since an empty file is read without one and can be
        // opened.
        if (error.empty())
            Open({openPath_, text});
        else
            message = error;
    }

    Heading("save and play");
    ImGui::SetNextItemWidth(-70);
    // The field holds up to seven characters more than the name limit; whether a name is accepted
    // is decided in Save.
    InputString("##name", fileName_, EncodeStage::kMaxFileNameLength + 8);
    ImGui::SameLine();
    if (ImGui::Button("Save")) Save(fileName_);
    if (ImGui::Button("Play this stage", ImVec2(-1, 0))) Trial();

    Heading("check");
    if (ImGui::Button("Lint")) Lint();
    ImGui::SameLine();
    if (solving()) {
        if (ImGui::Button("Stop solve")) StopSolve();
        ImGui::SameLine();
        ImGui::TextDisabled("solving, %.0f s", Now() - solveStarted_);
    } else if (ImGui::Button("Solve (fewest shots)")) {
        StartSolve();
    }

    if (!message.empty()) ImGui::TextWrapped("%s", message.c_str());
    auto listed = [](const std::vector<std::string>& lines, ImVec4 colour) {
        ImGui::PushStyleColor(ImGuiCol_Text, colour);
        // The text goes through "%s" because findings can contain percent signs, which must not be
        // read as formats.
        for (const std::string& line : lines) ImGui::TextWrapped("%s", line.c_str());
        ImGui::PopStyleColor();
    };
    listed(problems, ImVec4(1.0f, 0.62f, 0.35f, 1));
    // Offered only while an action is waiting and there are problems to accept. The repeated call
    // clears pending_ once it gets past the checks.
    if (pending_ != Pending::None && !problems.empty()) {
        if (ImGui::Button(pending_ == Pending::Save ? "Save anyway" : "Play anyway"))
            pending_ == Pending::Save ? Save(fileName_, true) : Trial(true);
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) pending_ = Pending::None;
    }
    ImGui::End();
}

void StageEditor::DrawChecks() {
    if (solveReport.empty() && lint.empty()) return;
    const ImGuiIO& io = ImGui::GetIO();
    // Along the bottom between the panels, above the hints, where long lines have room.
    const float width = std::max(240.0f, io.DisplaySize.x - kPanelWidth - kInspectorWidth - 40);
    // The pivot (0, 1) pins the bottom-left corner, so the panel grows upwards and never over the
    // hints.
    ImGui::SetNextWindowPos(ImVec2(kPanelWidth + 20, io.DisplaySize.y - 40), ImGuiCond_Always, ImVec2(0, 1));
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, io.DisplaySize.y * 0.4f));
    ImGui::Begin("Checks", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_AlwaysAutoResize);
    if (!solveReport.empty()) ImGui::TextWrapped("%s", solveReport.c_str());
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.95f, 0.85f, 0.45f, 1));
    for (const std::string& finding : lint) ImGui::TextWrapped("%s", finding.c_str());
    ImGui::PopStyleColor();
    if (ImGui::Button("Close")) {
        // Clears only what is displayed. The solved shot count stays, so the next Lint can report
        // on it again.
        solveReport.clear();
        lint.clear();
    }
    ImGui::End();
}

void StageEditor::DrawOverlay() {
    engine::Camera* camera = world().mainCamera();
    if (!camera) return;
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const float ppu = camera->PixelsPerUnit();
    auto outline = [&](engine::GameObject* object, ImU32 colour, float thickness) {
        const engine::Vec3 p = object->position();
        const engine::Vec2 c = camera->WorldToScreenPoint(p);
        // The frame is a square around the object's position that reaches its farthest outline
        // point, with 0.45 units as the least. A reach of 0.5 at 40 pixels per unit gives 20 + 4,
        // so the square is 48 pixels wide.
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
    // While the pointer is over a panel there is neither hover frame nor ghost.
    const bool overStage = !io.WantCaptureMouse;
    engine::GameObject* hover = overStage ? ObjectAt(at) : nullptr;
    if (hover && hover != selected_.get()) outline(hover, IM_COL32(255, 255, 255, 90), 1.5f);
    if (engine::GameObject* s = selected_.get(); s && s->activeInHierarchy())
        outline(s, IM_COL32(240, 228, 66, 230), 2.5f);
    // The ghost of the kind a click would place, where it would land.
    if (overStage && !hover && paletteIndex >= 0) {
        // Uses the same snapping as Place and, like a click in Update, gives way to an object
        // under the pointer, so the ghost shows what a press would do.
        const engine::Vec2 p = camera->WorldToScreenPoint({Snapped(at).x, Snapped(at).y, 0});
        DrawKindPreview(world(), Catalogue(), draw, paletteIndex, p.x, p.y, ppu, 0.45f);
    }
    // The hint line along the bottom.
    ImGui::SetNextWindowPos(ImVec2(8, io.DisplaySize.y - 36));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x - 16, 28));
    ImGui::Begin("##hints", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::TextDisabled(
        "click: place / select   drag: move   Del: delete   right-drag: pan   wheel: zoom   Space: grid   "
        "Ctrl+Z: undo   Ctrl+Y: redo   (%.1f, %.1f)",
        at.x, at.y);
    ImGui::End();
}

}  // namespace swapshot
