// Which scenes start music of their own: the stage select world fades in "menu"; the title and the ending
// start nothing and only hear what the music channel already plays.
#include <gtest/gtest.h>

#include <string>

#include "menus/stage_hole_manager.h"
#include "objects/play_stage.h"

namespace swapshot::test {
namespace {

class SceneMusicTest : public PlayStageTest {
protected:
    /// Loads `scene` on a fresh run and plays 200 frames.
    void Run(const std::string& scene) {
        world().LoadSceneNow(scene);
        Steps(200);
    }
};

TEST_F(SceneMusicTest, TheTitleAndTheEndingStartNoMusic) {
    for (const std::string scene : {"Title", "Message"}) {
        // A fresh run for each: the music object of the first scene would otherwise survive into the next.
        session.reset();
        ResetStatics();
        session = std::make_unique<Session>(Options{}, std::string());
        Run(scene);
        ASSERT_NE(BGMPlayer::GetAudioSource(), nullptr) << scene << " has no music object";
        EXPECT_FALSE(BGMPlayer::IsPlaying()) << scene << " plays " << BGMPlayer::CurrentName();
        EXPECT_FALSE(BGMPlayer::IsFadeinBGM()) << scene;
    }
}

TEST_F(SceneMusicTest, TheStageSelectWorldFadesInItsPiece) {
    Run("Menu");
    EXPECT_TRUE(BGMPlayer::IsPlaying());
    EXPECT_EQ(BGMPlayer::CurrentName(), "menu");
}

TEST_F(SceneMusicTest, TheTitleKeepsWhatTheChannelPlays) {
    Run("Menu");
    world().LoadSceneNow("Title");
    Steps(60);
    EXPECT_EQ(BGMPlayer::CurrentName(), "menu");
    EXPECT_TRUE(BGMPlayer::IsPlaying());
}

}  // namespace
}  // namespace swapshot::test
