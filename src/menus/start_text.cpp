/*
 * Runs a title letter that flips its text when hit and passes the flip on to related letters. A
 * collision calls ChangeText, which gathers the letters under the same parent into STs, chains by
 * ArrowID, then swaps its own label through FlippedText. Turning "stage" into "End" also starts
 * the sequence that spawns the final hole. Separately, Update fades the word "stage" and switches
 * its body and particles by the player's distance.
 */
#include "menus/start_text.h"

#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "menus/stage_select_hole.h"
#include "stagecode/data_manager.h"
#include "stagecode/stage_code_data.h"

namespace swapshot {

void StartText::Register() {
    engine::Registry::Get()
        .Register<StartText>(kTypeName)
        .Base<Item>()
        .Field("StageSelectHole", &StartText::StageSelectHole)
        .Field("ArrowID", &StartText::ArrowID);
}

void StartText::Init() {
    Item::Init();
    // Keeps a repeated Init from listing the same effects twice.
    pss.clear();
    for (engine::ParticleSystem* ps : gameObject().GetComponentsInChildren<engine::ParticleSystem>())
        pss.emplace_back(ps);
    cmpText = gameObject().GetComponent<engine::TextRenderer>();
    // The word "stage" is hidden until the player comes to the starting place.
    if (engine::TextRenderer* label = cmpText.get(); label && label->text == "stage") label->color.a -= 1;
}

engine::TextRenderer* StartText::Label() {
    // The title preparation may flip a letter before the letter's own init has run.
    if (!cmpText) cmpText = gameObject().GetComponent<engine::TextRenderer>();
    return cmpText.get();
}

std::string StartText::FlippedText(const std::string& text, int progressStageSet) {
    if (text == "→") return "←";
    if (text == "←") return "→";
    if (text == "↑") return "↓";
    if (text == "↓") return "↑";
    if (text == "Start") return "stage";
    // Set number 6 still gives "Start", 7 gives "End". "End" has no entry of its own, so it stays
    // once shown.
    if (text == "stage") return progressStageSet <= 6 ? "Start" : "End";
    return text;
}

void StartText::CollectLetters() {
    STs.clear();
    auto collect = [this](const engine::GameObject& o) {
        if (!o.activeInHierarchy()) return false;
        for (StartText* letter : o.GetComponents<StartText>()) STs.emplace_back(letter);
        return true;
    };
    // A letter without a parent searches the whole world instead.
    if (engine::GameObject* parent = gameObject().parent())
        parent->Walk(collect);
    else
        world().Walk(collect);
}

void StartText::ChangeText() {
    CollectLetters();
    // The chain is one level deep: the letters called here have ArrowID 6, so they cannot enter
    // this branch themselves.
    if (ArrowID == 1) {
        const std::vector<engine::Ref<StartText>> letters = STs;
        for (const auto& letter : letters)
            if (StartText* other = letter.get(); other && other->ArrowID == 6) other->ChangeText();
    }
    engine::TextRenderer* label = Label();
    // Checked after the chaining, so a letter with no text still passes the flip on.
    if (!label || label->text.empty()) return;
    const std::string next = FlippedText(label->text, DataManager::Instance().StageSetNum());
    if (next == label->text) return;
    // Has to be worked out before the label is overwritten, since it compares the old word with
    // the new one.
    const bool opensFinalHole = label->text == "stage" && next == "End";
    label->text = next;
    if (opensFinalHole) StartSequence(FinalHole());
}

void StartText::OnCollisionEnter(const engine::Collision&) {
    ChangeText();
    if (ArrowID != 6) return;
    // The letters of this flip, this one included; flipping them re-collects only their own lists.
    const std::vector<engine::Ref<StartText>> letters = STs;
    // Looping over the copy is essential: this letter's own ChangeText clears and refills STs
    // while the loop runs.
    for (const auto& letter : letters)
        if (StartText* other = letter.get()) other->ChangeText();
}

engine::Sequence StartText::FinalHole() {
    co_await engine::Wait(kFinalHoleDelay);
    const engine::ObjectTemplate* tmpl =
        StageSelectHole.empty() ? nullptr : engine::Resources::Template(StageSelectHole.name);
    if (!tmpl) co_return;
    const engine::Vec3 here = gameObject().position();
    engine::GameObject* hole = engine::Instantiate(*tmpl, {here.x, here.y, here.z}, 0, nullptr);
    // The namespace is spelled out because the member StageSelectHole hides the class of that name
    // here.
    if (auto* h = hole ? hole->GetComponent<swapshot::StageSelectHole>() : nullptr) {
        // The hole's Init takes its lock test, particle colour and plate from these two fields.
        h->StageID = kFinalStageID;
        h->isBoss = true;
    }
}

void StartText::Update(float) {
    engine::TextRenderer* label = cmpText.get();
    engine::GameObject* player = objPlayer.get();
    // Once the label reads anything else, its alpha, body and particles stay as they were last
    // left.
    if (!label || label->text != "stage" || !player) return;
    auto* body = gameObject().GetComponent<engine::Rigidbody2D>();
    // Per frame, not per second: the fade takes about 100 frames either way.
    if (engine::Distance(player->position(), kStartPlace) > 1) {
        if (label->color.a > 0) label->color.a -= 0.01f;
        // The body switches at once while the alpha is still fading, so physics follows the
        // distance and not the visibility.
        if (body) body->SetSimulated(false);
        for (const auto& p : pss)
            if (engine::ParticleSystem* ps = p.get(); ps && ps->isPlaying()) ps->Stop();
    } else {
        if (label->color.a < 1) label->color.a += 0.01f;
        if (body) body->SetSimulated(true);
        // The isPlaying test keeps Play from being issued again on every frame spent near the
        // starting place.
        for (const auto& p : pss)
            if (engine::ParticleSystem* ps = p.get(); ps && !ps->isPlaying()) ps->Play();
    }
}

}  // namespace swapshot
