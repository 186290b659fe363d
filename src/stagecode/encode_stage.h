#pragma once
// The stage encoder on the edit root: writes the edit root's placed objects back out as a stage code, to a
// file in the data folder, or straight into trial play.
#include <optional>
#include <string>

#include "engine/object.h"
#include "objects/tags.h"

namespace swapshot {

class EncodeStage : public engine::Component {
public:
    /// The tag of the one edit root.
    static constexpr const char* kTag = tags::kEditParent;
    /// The longest file name a save accepts (without ".txt"), in characters.
    static constexpr size_t kMaxFileNameLength = 64;

    static constexpr const char* kTypeName = "EncodeStage";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Keeps one edit root: a second one removes itself; the one edit root survives scene loads.
    void Awake() override;
    /// Leaving the editor by any door but a trial (which deactivates the edit root first) ends the edit root
    /// with the editing scene: nothing of the editor is carried into the title, the stage select or a stage.
    void OnSceneLeaving(const std::string& next) override;

    /// The scenes the editor works in ("Edit", "_CreateStage"): there Escape and Space are the editor's keys.
    static bool IsEditingScene(const std::string& scene);

    /// The stage code of the edit root's active children, in sibling order; nothing (with a log line) when a
    /// child carries no TargetStatus.
    std::optional<std::string> CreateStageCode() const;
    /// Writes the stage code to <data folder>/Data/StageData/<filename>.txt ("test" for an empty name);
    /// false with `message` when the name is refused or the write fails.
    bool CreateStageCode(const std::string& filename, std::string* message = nullptr) const;
    /// Plays the current children at once in the play scene, with a button back to the editor.
    void GoTrialStage();

    /// Whether an author's file name stays inside the stage data folder and names one file: UTF-8, no path
    /// separators, no "..", no leading dot, no control characters, no character beyond U+FFFF (nor U+FFFD, which
    /// the text field puts for one), at most kMaxFileNameLength characters. False with the reason.
    static bool IsSafeFileName(const std::string& filename, std::string& reason);
    /// The file a save of `filename` writes (empty when there is no data folder).
    static std::string StageFilePath(const std::string& filename);
};

}  // namespace swapshot
