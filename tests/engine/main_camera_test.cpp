// The main camera is looked up once and remembered; every change that can change the answer must be seen at
// the next call, without a frame in between.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/camera.h"
#include "engine/world.h"

using namespace engine;

namespace {

// One fresh world per case. The tagged camera sits under a parent so that a case can switch it off
// without touching its own object.
struct Scene {
    World world;
    GameObject* holder = nullptr;  // parent of the tagged camera
    GameObject* main = nullptr;    // tagged "MainCamera"
    GameObject* other = nullptr;   // an untagged camera before it, the answer when no tagged one is left
    Scene() {
        other = world.CreateObject("Other");
        other->AddComponent<Camera>();
        holder = world.CreateObject("Holder");
        main = world.CreateObject("Main", holder);
        main->tag = "MainCamera";
        main->AddComponent<Camera>();
    }
    Camera* cam(GameObject* o) const { return o->GetComponent<Camera>(); }
};

// A case is a change to make and the camera that should answer afterwards. The expected camera is
// a function because it depends on the scene built inside the test, and is evaluated after the
// change, when a newly created object can be found.
struct CacheCase {
    const char* name;
    std::function<void(Scene&)> change;
    std::function<Camera*(Scene&)> expected;
};

class MainCameraCache : public ::testing::TestWithParam<CacheCase> {};

// The first two lookups fill the cache and use it, so the change meets a remembered answer.
// Marking the structure as changed then forces a new lookup, which has to agree with the answer
// already given.
TEST_P(MainCameraCache, TheNextCallSeesTheChange) {
    Scene s;
    ASSERT_EQ(s.world.mainCamera(), s.cam(s.main)) << "the tagged camera first";
    ASSERT_EQ(s.world.mainCamera(), s.cam(s.main)) << "and again from the cache";
    GetParam().change(s);
    Camera* answer = s.world.mainCamera();
    EXPECT_EQ(answer, GetParam().expected(s));
    s.world.MarkStructureChanged();
    EXPECT_EQ(answer, s.world.mainCamera()) << "the remembered answer is the one a fresh lookup gives";
}

Camera* Fallback(Scene& s) { return s.cam(s.other); }

INSTANTIATE_TEST_SUITE_P(
    Changes, MainCameraCache,
    ::testing::Values(CacheCase{"ObjectDeactivated", [](Scene& s) { s.main->SetActive(false); }, Fallback},
                      CacheCase{"ParentDeactivated", [](Scene& s) { s.holder->SetActive(false); }, Fallback},
                      CacheCase{"CameraDisabled", [](Scene& s) { s.cam(s.main)->SetEnabled(false); }, Fallback},
                      CacheCase{"TagChanged", [](Scene& s) { s.main->tag = "Untagged"; }, Fallback},
                      CacheCase{"ObjectDestroyed",
                                [](Scene& s) {
                                    s.world.Destroy(s.main);
                                    // Carries out the destruction requested above, so the object
                                    // is gone before the next lookup.
                                    s.world.EndFrame();
                                },
                                Fallback},
                      CacheCase{"CameraRemoved", [](Scene& s) { s.main->RemoveComponent(s.cam(s.main)); }, Fallback},
                      CacheCase{"OtherTaggedAfterTheFirstLeaves",
                                [](Scene& s) {
                                    // While both cameras are tagged the first may stay the answer;
                                    // once it is inactive, the other answers by its tag and not
                                    // merely as a fallback.
                                    s.other->tag = "MainCamera";
                                    s.main->SetActive(false);
                                },
                                Fallback},
                      CacheCase{"NewTaggedCameraWhileOnlyTheFallbackAnswered",
                                [](Scene& s) {
                                    s.main->SetActive(false);
                                    // Looking up in the middle of the change makes the cache
                                    // remember the untagged camera, which the new tagged one must
                                    // then displace.
                                    EXPECT_EQ(s.world.mainCamera(), s.cam(s.other));
                                    GameObject* fresh = s.world.CreateObject("Fresh");
                                    fresh->tag = "MainCamera";
                                    // Added after the tag is set, so the object has the tag before
                                    // it has any camera to offer.
                                    fresh->AddComponent<Camera>();
                                },
                                [](Scene& s) { return s.world.Find("Fresh")->GetComponent<Camera>(); }},
                      CacheCase{"TaggedCameraMovedUnderAnInactiveParent",
                                [](Scene& s) {
                                    // The new parent is already inactive when the camera moves
                                    // under it, so reparenting alone has to invalidate the answer.
                                    GameObject* off = s.world.CreateObject("Off");
                                    off->SetActive(false);
                                    s.main->SetParent(off);
                                },
                                Fallback},
                      CacheCase{"ReactivatedAfterTheFallbackAnswered",
                                [](Scene& s) {
                                    s.main->SetActive(false);
                                    // Puts the fallback in the cache, so reactivating the tagged
                                    // camera has to replace a valid, still active answer.
                                    EXPECT_EQ(s.world.mainCamera(), s.cam(s.other));
                                    s.main->SetActive(true);
                                },
                                [](Scene& s) { return s.cam(s.main); }}),
    [](const ::testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.name); });

}  // namespace
