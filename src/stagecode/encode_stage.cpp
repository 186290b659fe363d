/*
 * Writes the edit root's children out as stage code text, one line for each, and sends it to a
 * file or into a trial. Both routes take the text from the CreateStageCode without arguments and
 * stop when it gives nothing. The file route checks the name before it forms a path, and replaces
 * the file in one step. The trial route leaves the edit root inactive and hands the text to a new
 * object that outlives the scene load.
 */
#include "stagecode/encode_stage.h"

#include <cstring>
#include <vector>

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
    // The test counts on this object being found by its own tag, so 1 means that it is alone.
    if (world().FindGameObjectsWithTag(kTag).size() != 1) world().Destroy(&gameObject());
    gameObject().DontDestroyOnLoad();
}

void EncodeStage::OnSceneLeaving(const std::string& next) {
    // Moving between the two editing scenes keeps the root and its children.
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
        // The break goes before every line but the first, so the text never ends with one; Build
        // would refuse the empty last line that would leave.
        if (!text.empty()) text += '\n';
        text += std::to_string(status->objectID) + ' ' + FormatStageFloat(p.x) + ' ' + FormatStageFloat(p.y) + ' ' +
                std::to_string(status->groupID);
        for (int value : status->abilityID) text += ' ' + std::to_string(value);
    }
    // With no active children this is an empty string, which callers can tell from the nothing
    // returned on failure.
    return text;
}

namespace {

// The characters of a UTF-8 name, or nothing when it is not UTF-8 (a stray byte, an overlong or cut form).
std::optional<std::vector<char32_t>> DecodeName(const std::string& name) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < name.size();) {
        const unsigned char lead = static_cast<unsigned char>(name[i]);
        // The lead byte's top bits give the number of bytes that follow: 0xC3 >> 5 is 6, so one
        // more. A continuation byte in this place matches no case and gives -1.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        if (extra < 0 || name.size() - i <= static_cast<size_t>(extra)) return std::nullopt;
        // The mask keeps the lead byte's payload. For C3 A9 it is 0x1F and leaves 3; the loop then
        // makes (3 << 6) | 0x29 = 0xE9.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(name[i + static_cast<size_t>(k)]);
            if ((next >> 6) != 2) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // Refuses a character spelt with more bytes than it needs: C0 AF would decode to 0x2F, a
        // slash, but two bytes must give at least 0x80. Surrogates and values past U+10FFFF are
        // refused too.
        if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace

bool EncodeStage::IsSafeFileName(const std::string& filename, std::string& reason) {
    const std::optional<std::vector<char32_t>> characters = DecodeName(filename);
    if (!characters) return reason = "a file name must be UTF-8 text", false;
    if (characters->size() > kMaxFileNameLength)
        return reason = "a file name has at most " + std::to_string(kMaxFileNameLength) + " characters", false;
    // The text field holds characters up to U+FFFF and puts U+FFFD for any other: two such names would be one file.
    for (char32_t c : *characters)
        if (c > 0xFFFF || c == 0xFFFD)
            return reason = "a file name cannot hold characters beyond U+FFFF (such as emoji)", false;
    // Searching bytes is enough, since every byte of a longer UTF-8 character is 0x80 or above and
    // cannot equal a separator.
    if (filename.find('/') != std::string::npos || filename.find('\\') != std::string::npos)
        return reason = "a file name cannot hold / or \\", false;
    if (filename.find("..") != std::string::npos) return reason = "a file name cannot hold \"..\"", false;
    if (!filename.empty() && filename.front() == '.') return reason = "a file name cannot start with a dot", false;
    // The bytes are read as unsigned because a signed char would make those of non-ASCII letters
    // negative, and so below 0x20.
    for (unsigned char ch : filename)
        if (ch < 0x20 || ch == 0x7F) return reason = "a file name cannot hold control characters", false;
    // An empty name gets this far and is accepted; StageFilePath turns it into "test".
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
    // This has to come before StageFilePath, which joins the name into the path without checking
    // it.
    if (!IsSafeFileName(filename, reason)) return fail("\"" + filename + "\" was not saved: " + reason);
    const std::optional<std::string> code = CreateStageCode();
    if (!code) return fail("no stage code was made: a placed object carries no TargetStatus");
    const std::string path = StageFilePath(filename);
    if (path.empty()) return fail("IOException: there is no data folder to save into");
    if (engine::Prefs().SavingOff())
        return fail("IOException: another copy of the game is using the data folder; saving is off, " + path +
                    " was not written");
    const std::string folder = engine::Prefs().Folder() + "/Data/StageData";
    // A result other than 0 is an error number, which strerror turns into the reason shown.
    if (int err = engine::ReplaceFileAtomically(folder, path, *code))
        return fail("IOException: " + path + ": " + std::strerror(err));
    if (message) *message = "saved " + path;
    return true;
}

void EncodeStage::GoTrialStage() {
    const std::optional<std::string> code = CreateStageCode();
    if (!code) return;
    engine::GameObject* trial = world().CreateObject("trialObject");
    // ChooseStageCode finds the trial by this tag and reads its TrialCode, so both must be in
    // place before the play scene's builder wakes.
    trial->tag = tags::kTrial;
    auto* cmpTrial = trial->AddComponent<TrialCode>();
    cmpTrial->encodetext = *code;
    cmpTrial->parent = &gameObject();
    gameObject().SetActive(false);
    // Without this the object would end with the editing scene, and the builder would fall back to
    // the current stage.
    trial->DontDestroyOnLoad();
    world().LoadScene("DecodeStage");
}

}  // namespace swapshot
