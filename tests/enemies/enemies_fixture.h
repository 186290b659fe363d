#pragma once
// The fixture of the enemy tests: the play scene on the real templates, loaded from placements with a clear hole
// out of the way, and small finders for what the enemies leave in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/physics.h"
#include "support/stage_world.h"

namespace swapshot::test {

class EnemiesTest : public PlayStageTest {
protected:
    /// Loads the play scene on these placements, with a clear hole out of the way, at full speed (a death in
    /// the scene before slows time down).
    void Load(std::vector<Placement> placements) {
        placements.push_back({"ClearHole", -9, 7});
        world.time.timeScale = 1;
        LoadPlacements(placements);
    }

    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        world.Walk([&](const engine::GameObject& o) {
            if (auto* c = o.GetComponent<T>(); c && !o.IsDestroying()) out.push_back(c);
            return true;
        });
        return out;
    }
    template <class T>
    T* One() {
        auto all = All<T>();
        return all.empty() ? nullptr : all.front();
    }
    static engine::Rigidbody2D* Body(engine::Component* c) {
        return c->gameObject().GetComponent<engine::Rigidbody2D>();
    }
    static engine::Vec2 At(engine::Component* c) { return c->gameObject().position().xy(); }
    bool PlayerDead() { return playerObject() == nullptr || !playerObject()->activeSelf(); }
    static bool LogHas(const std::string& line) {
        auto lines = engine::Log::Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

inline void ExpectNear(engine::Vec2 actual, engine::Vec2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace swapshot::test
