// The particle system: emission (bursts, rate, Emit), life, motion, time modes, the attractor and replays.
#include "engine/particles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/camera.h"
#include "engine/world.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Holds a world with a single emitter that stays silent until a test switches something on: it
// neither starts by itself nor emits over time, so counts come from the test alone. The 10 s
// lifetime outlasts the longest run here, 2 s, unless a test shortens it.
class ParticlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        emitter = world.CreateObject("Emitter");
        particles = emitter->AddComponent<ParticleSystem>();
        particles->playOnAwake = false;
        particles->rateOverTime = 0;
        particles->startLifetime = 10;
    }
    // Rounds instead of truncating, because a quotient such as 0.5 / kDt may land just below 30
    // and would then lose a frame. 0.45 s gives 27 frames and 0.1 s gives 6.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) world.Frame(kDt);
    }

    World world;
    GameObject* emitter = nullptr;
    ParticleSystem* particles = nullptr;
};

TEST_F(ParticlesTest, BurstLeavesAtTheStartOfEachCycle) {
    particles->burstCount = 12;
    particles->duration = 0.5f;
    particles->looping = false;
    particles->Play();
    world.Frame(kDt);
    EXPECT_EQ(particles->particleCount(), 12);
    Run(1);
    EXPECT_EQ(particles->particleCount(), 12) << "a one-shot system bursts once";
    EXPECT_TRUE(particles->isPlaying()) << "still playing while its particles live";
    EXPECT_FALSE(particles->isEmitting());

    particles->Clear();
    particles->looping = true;
    particles->Play();
    world.Frame(kDt);
    EXPECT_EQ(particles->particleCount(), 12);
    // With the frame above this makes 31 frames, one past the 30-frame cycle, so exactly one more
    // burst falls in: 12 + 12 = 24.
    Run(0.5f);
    EXPECT_EQ(particles->particleCount(), 24) << "a looping system bursts again every cycle";
}

TEST_F(ParticlesTest, RateOverTimeEmitsThatManyPerSecond) {
    particles->rateOverTime = 30;
    // Five seconds keep both runs inside one cycle. At 30 a second a 1/60 s frame earns half a
    // particle, so the fraction has to carry over between frames, and the tolerance of 1 allows
    // for rounding in that sum.
    particles->duration = 5;
    particles->Play();
    Run(1);
    EXPECT_NEAR(particles->particleCount(), 30, 1);
    Run(1);
    EXPECT_NEAR(particles->particleCount(), 60, 1);
}

TEST_F(ParticlesTest, PlayOnAwakeStartsBeforeTheFirstStepUnlessCodeDecidedFirst) {
    auto make = [&](bool stopFirst) {
        auto* ps = world.CreateObject("Auto")->AddComponent<ParticleSystem>();
        ps->burstCount = 5;
        ps->rateOverTime = 0;
        // Stop before the first frame counts as a decision by code, although nothing was playing
        // yet, and cancels the automatic start.
        if (stopFirst) ps->Stop();
        return ps;
    };
    ParticleSystem* automatic = make(false);
    ParticleSystem* stopped = make(true);
    EXPECT_FALSE(automatic->isPlaying());
    world.Frame(kDt);
    EXPECT_TRUE(automatic->isPlaying());
    EXPECT_EQ(automatic->particleCount(), 5);
    EXPECT_FALSE(stopped->isPlaying());
    EXPECT_EQ(stopped->particleCount(), 0);
    EXPECT_EQ(particles->particleCount(), 0) << "playOnAwake off";
}

TEST_F(ParticlesTest, ParticlesDieAtTheEndOfTheirLifetime) {
    particles->startLifetime = 0.5f;
    // Emit works without Play. The particles are 27 frames old at the next check and 33 at the one
    // after, either side of the 30 frames that make 0.5 s.
    particles->Emit(5);
    EXPECT_EQ(particles->particleCount(), 5);
    Run(0.45f);
    EXPECT_EQ(particles->particleCount(), 5);
    Run(0.1f);
    EXPECT_EQ(particles->particleCount(), 0);

    // Random lifetimes are only ever shorter.
    particles->lifetimeRandomness = 0.8f;
    // After 0.3 s some of the 40 are gone and some remain; after 0.55 s even one with the full 0.5
    // s life is gone.
    particles->Emit(40);
    Run(0.3f);
    EXPECT_LT(particles->particleCount(), 40);
    EXPECT_GT(particles->particleCount(), 0);
    Run(0.25f);
    EXPECT_EQ(particles->particleCount(), 0);
}

TEST_F(ParticlesTest, EmissionOffStopsNewParticlesButNotEmit) {
    particles->rateOverTime = 60;
    particles->burstCount = 10;
    particles->duration = 5;
    particles->Play();
    particles->SetEmission(false);
    EXPECT_FALSE(particles->emissionEnabled());
    Run(0.5f);
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_TRUE(particles->isPlaying());
    particles->Emit(3);
    EXPECT_EQ(particles->particleCount(), 3);
    // Switching emission back on does not make up for the burst missed at the start of the cycle:
    // 3 from Emit plus 60 × 0.5 = 30 from the rate make 33, not 43.
    particles->SetEmission(true);
    Run(0.5f);
    EXPECT_NEAR(particles->particleCount(), 33, 1);
}

TEST_F(ParticlesTest, StopEndsEmissionAndClearsOnlyWhenAsked) {
    particles->rateOverTime = 60;
    particles->Play();
    Run(0.5f);
    const int alive = particles->particleCount();
    ASSERT_GT(alive, 0);
    particles->Stop();
    EXPECT_FALSE(particles->isPlaying());
    Run(0.5f);
    EXPECT_EQ(particles->particleCount(), alive);
    particles->Stop(true);
    EXPECT_EQ(particles->particleCount(), 0);
}

TEST_F(ParticlesTest, OneShotSystemStopsPlayingWhenItsLastParticleDiesAndCanReplay) {
    particles->burstCount = 4;
    particles->duration = 0.1f;
    particles->looping = false;
    particles->startLifetime = 0.3f;
    particles->Play();
    // The burst leaves on the first frame and dies about 0.3 s later, after the 0.1 s cycle has
    // ended, so nothing is left to keep the system playing.
    Run(0.5f);
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_FALSE(particles->isPlaying());
    particles->Play();
    world.Frame(kDt);
    EXPECT_EQ(particles->particleCount(), 4);
}

TEST_F(ParticlesTest, MaxParticlesCapsEveryKindOfEmission) {
    particles->maxParticles = 10;
    particles->Emit(50);
    EXPECT_EQ(particles->particleCount(), 10);
    particles->rateOverTime = 100;
    particles->Play();
    Run(0.5f);
    EXPECT_EQ(particles->particleCount(), 10);
}

TEST_F(ParticlesTest, DirectionTurnsWithTheObjectAndGravityBendsThePath) {
    // No cone and direction 0 launch straight along +x, and the object's quarter turn makes that
    // +y, so the speed of 2 shows up whole in velocity.y.
    particles->coneAngle = 0;
    particles->direction = 0;
    particles->startSpeed = 2;
    emitter->SetRotation(90);
    particles->Emit(1);
    const ParticleSystem::Particle& launched = particles->particles()[0];
    EXPECT_NEAR(launched.velocity.x, 0, 1e-5);
    EXPECT_NEAR(launched.velocity.y, 2, 1e-5);

    // Gravity acts along the world's axes: half a second at -10 takes 5 off velocity.y, leaving
    // -3. Were it turned with the object, the path would bend sideways and x would change.
    particles->gravity = {0, -10};
    Run(0.5f);
    EXPECT_NEAR(particles->particles()[0].velocity.y, 2 - 5, 1e-3);
    EXPECT_NEAR(particles->particles()[0].position.x, 0, 1e-4);
}

TEST_F(ParticlesTest, DragSlowsParticlesDown) {
    particles->coneAngle = 0;
    particles->startSpeed = 4;
    particles->drag = 2;
    particles->Emit(1);
    Run(0.5f);
    const float speed = particles->particles()[0].velocity.Length();
    // Drag of 2 over 0.5 s leaves a share near e^-1, about 0.37, so the speed should be close to
    // 1.5; the bound of 1.8 leaves room for how the steps are integrated.
    EXPECT_LT(speed, 4 * 0.45f);
    EXPECT_GT(speed, 0);
}

TEST_F(ParticlesTest, EmitsFromInsideTheShapeCircle) {
    emitter->SetPosition({5, 5, 0});
    particles->shapeRadius = 2;
    particles->startSpeed = 0;
    particles->Emit(200);
    float farthest = 0;
    for (auto& p : particles->particles()) farthest = std::max(farthest, Distance(p.position, Vec2{5, 5}));
    EXPECT_LE(farthest, 2.0f + 1e-4f);
    EXPECT_GT(farthest, 1.5f);
}

TEST_F(ParticlesTest, UnscaledSystemKeepsMovingWhileTheWorldIsStopped) {
    auto* frozen = particles;
    auto* live = world.CreateObject("Trail")->AddComponent<ParticleSystem>();
    for (auto* ps : {frozen, live}) {
        ps->playOnAwake = false;
        ps->coneAngle = 0;
        ps->direction = 0;
        ps->startSpeed = 1;
        ps->Emit(1);
    }
    live->useUnscaledTime = true;
    // At time scale 0 the frames still arrive with their 1/60 s, but only the system on unscaled
    // time counts them: 30 frames at speed 1 carry its particle 0.5 units.
    world.time.timeScale = 0;
    Run(0.5f);
    EXPECT_NEAR(live->particles()[0].position.x, 0.5f, 1e-3);
    EXPECT_NEAR(live->particles()[0].age, 0.5f, 1e-3);
    EXPECT_EQ(frozen->particles()[0].position.x, 0);
    EXPECT_EQ(frozen->particles()[0].age, 0);
}

TEST_F(ParticlesTest, WorldSpaceParticlesStayBehindAMovingEmitter) {
    auto* carried = world.CreateObject("Carried")->AddComponent<ParticleSystem>();
    carried->playOnAwake = false;
    carried->simulateInWorldSpace = false;
    for (auto* ps : {particles, carried}) {
        ps->startSpeed = 0;
        ps->Emit(1);
        // Moved after Emit, so the two modes part here: the world-space particle stays where it
        // was born and the other goes along with its object.
        ps->gameObject().SetPosition({3, 1, 0});
    }
    world.Frame(kDt);
    EXPECT_EQ(particles->WorldPosition(particles->particles()[0]), Vec2(0, 0));
    EXPECT_EQ(carried->WorldPosition(carried->particles()[0]), Vec2(3, 1));
}

TEST_F(ParticlesTest, FastEmitterLaysItsTrailAlongThePathNotInClumps) {
    particles->startSpeed = 0;
    particles->rateOverTime = 600;  // 10 a frame
    particles->duration = 10;
    particles->Play();
    world.Frame(kDt);
    // The first frame leaves the system's last known emitter position at the origin; its particles
    // are cleared so that only the move from 0 to 1 is measured.
    particles->Clear();
    emitter->SetPosition({1, 0, 0});
    world.Frame(kDt);
    const int count = particles->particleCount();
    ASSERT_NEAR(count, 10, 1);
    std::vector<float> xs;
    for (auto& p : particles->particles()) xs.push_back(p.position.x);
    std::sort(xs.begin(), xs.end());
    // The frame's particles share the path evenly, ending at the emitter's new place: ten of them
    // sit at 0.1, 0.2 and so on up to 1.0, with none at the old position.
    EXPECT_NEAR(xs.front(), 1.0f / static_cast<float>(count), 1e-4);
    EXPECT_NEAR(xs.back(), 1.0f, 1e-4);
    // unique looks at neighbours alone, which is why the list was sorted; getting the end back
    // means no two particles share a place.
    EXPECT_EQ(std::unique(xs.begin(), xs.end()), xs.end());
}

TEST_F(ParticlesTest, AttractorPullsParticlesToTheTargetWhichAbsorbsThem) {
    auto* target = world.CreateObject("Target");
    target->SetPosition({4, 0, 0});
    particles->attractorTarget = target;
    particles->attractorStrength = 20;
    particles->startSpeed = 0;
    particles->Emit(10);
    // From rest, 0.3 s at 20 u/s² covers about 0.9 units, so all ten are on their way and none has
    // arrived.
    Run(0.3f);
    ASSERT_EQ(particles->particleCount(), 10);
    for (auto& p : particles->particles()) {
        EXPECT_GT(p.position.x, 0.5f);
        EXPECT_LT(p.position.x, 4.0f);
        EXPECT_NEAR(p.position.y, 0, 1e-5);
    }
    // 4 units at 20 u/s² take about 0.63 s; long before their 10 s lifetime they are gone into the target.
    Run(0.5f);
    EXPECT_EQ(particles->particleCount(), 0);
}

TEST_F(ParticlesTest, AttractorWhoseTargetIsDestroyedLetsGo) {
    auto* target = world.CreateObject("Target");
    target->SetPosition({4, 0, 0});
    particles->attractorTarget = target;
    particles->attractorStrength = 20;
    particles->startSpeed = 0;
    particles->Emit(1);
    world.Destroy(target);
    // The target handle tests false once the frame has ended after Destroy; a pull that lasted
    // past that would drag the resting particle off the origin.
    world.EndFrame();
    ASSERT_FALSE(particles->attractorTarget);
    Run(0.5f);
    ASSERT_EQ(particles->particleCount(), 1);
    EXPECT_EQ(particles->particles()[0].position, Vec2(0, 0));
}

// Everything random at once, run twice: a replay must match to the bit.
std::vector<ParticleSystem::Particle> Simulated(int seed) {
    // Each run has a world of its own, so nothing but the seed can differ. The system starts by
    // itself on the first frame, hence the settings come before the loop.
    World world;
    auto* ps = world.CreateObject("Burst")->AddComponent<ParticleSystem>();
    ps->seed = seed;
    ps->burstCount = 20;
    ps->rateOverTime = 40;
    ps->shapeRadius = 0.5f;
    ps->lifetimeRandomness = 0.5f;
    ps->speedRandomness = 0.5f;
    ps->sizeRandomness = 0.5f;
    ps->spinSpeed = 90;
    ps->square = true;
    ps->gravity = {0, -3};
    ps->drag = 0.5f;
    for (int i = 0; i < 90; ++i) {
        ps->gameObject().SetPosition({static_cast<float>(i) * 0.05f, 0, 0});
        world.Frame(kDt);
    }
    return ps->particles();
}

// Compares raw memory, not values: 0.0 and -0.0 count as different, and so do unequal padding
// bytes in Particle.
bool SameBits(const std::vector<ParticleSystem::Particle>& a, const std::vector<ParticleSystem::Particle>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(ParticleSystem::Particle)) != 0) return false;
    return true;
}

TEST(ParticlesReplay, SameSeedReplaysToTheBitAndAnotherSeedDiffers) {
    const auto first = Simulated(7);
    ASSERT_GT(first.size(), 20u);
    EXPECT_TRUE(SameBits(first, Simulated(7)));
    EXPECT_FALSE(SameBits(first, Simulated(8)));
}

TEST_F(ParticlesTest, RendersEachParticleWithItsFadingColour) {
    constexpr int kSize = 100;
    world.screenWidth = world.screenHeight = kSize;
    auto* cameraObject = world.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        Canvas canvas(renderer, kSize, kSize);
        // Draws the world anew and reads one pixel's red, the first byte in RGBA32. SDL may queue
        // draw calls, so without the flush the surface could still hold the picture before. Rows
        // are pitch bytes apart and pixels 4.
        auto redAt = [&](Vec2 point) {
            world.Render(canvas);
            SDL_RenderFlush(renderer);
            const Vec2 px = camera->WorldToScreenPoint(Vec3(point));
            const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<int>(px.y) * surface->pitch;
            return static_cast<int>(row[static_cast<int>(px.x) * 4]);
        };
        particles->startSpeed = 0;
        particles->startSize = 2;
        particles->startLifetime = 1;
        particles->startColor = {1, 0, 0, 1};
        particles->endColor = {1, 1, 1, 0};
        particles->Emit(1);
        EXPECT_GT(redAt({0, 0}), 250);
        EXPECT_GT(redAt({0.9f, 0}), 250) << "a circle 2 units across";
        // The point lies about 1.13 from the centre, outside the circle of radius 1 but inside the
        // square, which reaches 1 along both axes.
        EXPECT_EQ(redAt({0.8f, 0.8f}), 0);
        particles->square = true;
        EXPECT_GT(redAt({0.8f, 0.8f}), 250) << "a square reaches its corners";
        Run(0.5f);
        // Red is 1 in both end colours, so just the alpha fades it: 0.5 over black gives 255 ×
        // 0.5, about 128.
        EXPECT_NEAR(redAt({0, 0}), 128, 4) << "half-way through its life, half faded";
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
