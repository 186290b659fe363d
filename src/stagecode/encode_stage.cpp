#include "stagecode/encode_stage.h"

#include <cstring>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "objects/tags.h"
#include "objects/target_status.h"
#include "stagecode/stage_code.h"
#include "stagecode/trial_code.h"

namespace swapshot {

void EncodeStage::Register() { engine::Registry::Get().Register<EncodeStage>(kTypeName); }

void EncodeStage::Awake() {
    if (world().FindGameObjectsWithTag(kTag).size() != 1) world().Destroy(&gameObject());
    gameObject().DontDestroyOnLoad();
}

void EncodeStage::OnSceneLeaving(const std::string& next) {
    if (!IsEditingScene(next)) gameObject().StayWithScene();
}

bool EncodeStage::IsEditingScene(const std::string& scene) { return scene == "Edit" || scene == "_CreateStage"; }

std::optional<std::string> EncodeStage::CreateStageCode() const {
    std::string text;
    for (const auto& child : gameObject().children()) {
        // An object removed this frame is already gone for the author.
        if (!child->activeSelf() || child->IsDestroying()) continue;
        const auto* status = child->GetComponent<TargetStatus>();
        if (!status) {
            engine::Log::Write("EncodeStage: " + child->name + " carries no TargetStatus; no stage code was made");
            return std::nullopt;
        }
        const engine::Vec3 p = child->position();
        if (!text.empty()) text += '\n';
        text += std::to_string(status->objectID) + ' ' + FormatStageFloat(p.x) + ' ' + FormatStageFloat(p.y) + ' ' +
                std::to_string(status->groupID);
        for (int value : status->abilityID) text += ' ' + std::to_string(value);
    }
    return text;
}

bool EncodeStage::IsSafeFileName(const std::string& filename, std::string& reason) {
    if (filename.size() > kMaxFileNameLength)
        return reason = "a file name has at most " + std::to_string(kMaxFileNameLength) + " characters", false;
    if (filename.find('/') != std::string::npos || filename.find('\\') != std::string::npos)
        return reason = "a file name cannot hold / or \\", false;
    if (filename.find("..") != std::string::npos) return reason = "a file name cannot hold \"..\"", false;
    if (!filename.empty() && filename.front() == '.') return reason = "a file name cannot start with a dot", false;
    for (unsigned char ch : filename)
        if (ch < 0x20 || ch == 0x7F) return reason = "a file name cannot hold control characters", false;
    return true;
}

std::string EncodeStage::StageFilePath(const std::string& filename) {
    const std::string folder = engine::Prefs().Folder();
    if (folder.empty()) return {};
    return folder + "/Data/StageData/" + (filename.empty() ? std::string("test") : filename) + ".txt";
}

bool EncodeStage::CreateStageCode(const std::string& filename, std::string* message) const {
    auto fail = [&](const std::string& text) {
        engine::Log::Write("EncodeStage: " + text);
        if (message) *message = text;
        return false;
    };
    std::string reason;
    if (!IsSafeFileName(filename, reason)) return fail("\"" + filename + "\" was not saved: " + reason);
    const std::optional<std::string> code = CreateStageCode();
    if (!code) return fail("no stage code was made: a placed object carries no TargetStatus");
    const std::string path = StageFilePath(filename);
    if (path.empty()) return fail("IOException: there is no data folder to save into");
    if (engine::Prefs().SavingOff())
        return fail("IOException: another copy of the game is using the data folder; saving is off, " + path +
                    " was not written");
    const std::string folder = engine::Prefs().Folder() + "/Data/StageData";
    if (int err = engine::ReplaceFileAtomically(folder, path, *code))
        return fail("IOException: " + path + ": " + std::strerror(err));
    if (message) *message = "saved " + path;
    return true;
}

void EncodeStage::GoTrialStage() {
    const std::optional<std::string> code = CreateStageCode();
    if (!code) return;
    engine::GameObject* trial = world().CreateObject("trialObject");
    trial->tag = tags::kTrial;
    auto* cmpTrial = trial->AddComponent<TrialCode>();
    cmpTrial->encodetext = *code;
    cmpTrial->parent = &gameObject();
    gameObject().SetActive(false);
    trial->DontDestroyOnLoad();
    world().LoadScene("DecodeStage");
}

}  // namespace swapshot
