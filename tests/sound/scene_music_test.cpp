// Which scenes start music of their own: the stage select world fades in "menu"; the title and the ending
// start nothing and only hear what the music channel already plays.
#include <gtest/gtest.h>

#include <string>

#include "menus/stage_hole_manager.h"
#include "sound/bgm_player.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

class SceneMusicTest : public PlayStageTest {
protected:
    /// Loads `scene` on a fresh run and plays 200 frames.
    void Run(const std::string& scene) {
        world.LoadSceneNow(scene);
        Steps(200);
    }
};

// A fresh run for each scene: the music object of the first would otherwise survive into the next.
class SilentSceneTest : public SceneMusicTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SilentSceneTest, StartsNoMusic) {
    const std::string scene = GetParam();
    Run(scene);
    ASSERT_NE(BGMPlayer::GetAudioSource(), nullptr) << scene << " has no music object";
    EXPECT_FALSE(BGMPlayer::IsPlaying()) << scene << " plays " << BGMPlayer::CurrentName();
    EXPECT_FALSE(BGMPlayer::IsFadeinBGM()) << scene;
}

INSTANTIATE_TEST_SUITE_P(TitleAndEnding, SilentSceneTest, ::testing::Values("Title", "Message"));

TEST_F(SceneMusicTest, TheStageSelectWorldFadesInItsPiece) {
    Run("Menu");
    EXPECT_TRUE(BGMPlayer::IsPlaying());
    EXPECT_EQ(BGMPlayer::CurrentName(), "menu");
}

TEST_F(SceneMusicTest, TheTitleKeepsWhatTheChannelPlays) {
    Run("Menu");
    world.LoadSceneNow("Title");
    Steps(60);
    EXPECT_EQ(BGMPlayer::CurrentName(), "menu");
    EXPECT_TRUE(BGMPlayer::IsPlaying());
}

}  // namespace
}  // namespace swapshot::test
