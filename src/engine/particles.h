#pragma once
// A simple particle system: bursts, trails and streams of small circles or squares.
#include <cstdint>
#include <vector>

#include "engine/random.h"
#include "engine/render.h"

namespace engine {

/// Emits particles from a circle around its object and moves them with gravity, drag and an optional attractor.
/// Each system has its own seeded random sequence, so a headless run replays to the bit.
///
/// A cycle lasts `duration` seconds: `burstCount` particles leave at its start and `rateOverTime` per second
/// during it; a looping system starts the next cycle at once. With `playOnAwake` the system starts playing
/// before its first step unless code called Play or Stop first.
class ParticleSystem : public Renderer {
public:
    float duration = 1.0f;             // seconds of one emission cycle
    bool looping = true;               // start the next cycle when one ends
    bool playOnAwake = true;           // start playing by itself
    float startLifetime = 1.0f;        // seconds a particle lives
    float lifetimeRandomness = 0.0f;   // 0..1: each lifetime is shortened by up to this fraction
    float startSpeed = 1.0f;           // world units per second at birth
    float speedRandomness = 0.0f;      // 0..1: each start speed is lowered by up to this fraction
    float startSize = 0.1f;            // diameter (or side) in world units at birth
    float sizeRandomness = 0.0f;       // 0..1: each start size is lowered by up to this fraction
    float endSizeFactor = 1.0f;        // size at the end of life as a multiple of the start size
    Color startColor{1, 1, 1, 1};      // colour at birth
    Color endColor{1, 1, 1, 0};        // multiplied into the start colour by the end of life (alpha 0: fade out)
    float rateOverTime = 10.0f;        // particles per second while emitting
    int burstCount = 0;                // particles emitted at once at the start of each cycle
    float shapeRadius = 0.0f;          // particles start anywhere inside this circle around the object
    float coneAngle = 360.0f;          // spread of start directions in degrees (360: every direction)
    float direction = 90.0f;           // centre of the spread, degrees from +x, turning with the object
    Vec2 gravity{0, 0};                // acceleration in world units per second squared
    float drag = 0.0f;                 // fraction of the speed lost per second (0: none)
    bool useUnscaledTime = false;      // run on unscaled time: keeps moving while the world is stopped
    bool simulateInWorldSpace = true;  // particles stay where they were emitted while the object moves
    int maxParticles = 200;            // no new particles while this many are alive
    bool square = false;               // squares instead of circles
    float spinSpeed =
        0.0f;  // squares turn by this many degrees per second, each in a random sense, from a random angle
    Ref<GameObject> attractorTarget;     // particles are pulled toward this object while it exists
    float attractorStrength = 0.0f;      // pull toward the target in world units per second squared
    float attractorAbsorbRadius = 0.1f;  // particles this close to the target die
    int seed = 1;                        // seed of the system's random sequence

    /// As a component: an engine part stepped every frame.
    static constexpr const char* kTypeName = "ParticleSystem";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    bool NeedsFrameSteps() const override { return true; }
    /// Plays when `playOnAwake` is set and code has not taken the effect over.
    void Start() override;
    /// Switched back on after its start, the effect replays from the top.
    void OnEnable() override;
    /// Simulates on scaled time, or unscaled time with `useUnscaledTime`.
    void Update(float dt) override;
    /// Draws the live particles as filled circles.
    void Render(Canvas& canvas) override;

    /// Starts a new cycle (bursts included) unless one is running; particles already alive carry on.
    void Play();
    /// Ends emission; alive particles carry on unless `clear`.
    void Stop(bool clear = false);
    /// Emits `count` particles at once, playing or not (up to maxParticles).
    void Emit(int count);
    /// Switches timed emission (rate and bursts) on or off; Emit still works while it is off.
    void SetEmission(bool on) { emissionEnabled_ = on; }
    /// Whether new particles are being emitted.
    bool emissionEnabled() const { return emissionEnabled_; }
    /// Playing since Play and not stopped; a finished non-looping system stops once its last particle dies.
    bool isPlaying() const { return playing_; }
    /// Playing, emission on and inside a cycle.
    bool isEmitting() const;
    /// Particles alive now.
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Colour of particles emitted from now on.
    void SetStartColor(Color color) { startColor = color; }
    /// Removes every particle at once.
    void Clear() { particles_.clear(); }
    /// Advances the simulation by `dt` seconds, as a frame step would.
    void Simulate(float dt);

    /// One particle as it is now (positions in world space, or in the object's space without
    /// simulateInWorldSpace).
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.1f;
        float rotation = 0;
        float spin = 0;
        Color color;
    };
    /// The live particles, oldest first.
    const std::vector<Particle>& particles() const { return particles_; }
    /// A particle's position in world space.
    Vec2 WorldPosition(const Particle& particle) const;

private:
    float NextFloat();
    void EmitOne(Vec2 emitterWorld);
    void EmitAlong(int count, Vec2 from, Vec2 to);

    std::vector<Particle> particles_;
    SplitMix64 rng_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emissionEnabled_ = true;
    bool controlledByCode_ = false;  // Play or Stop called before the start hook: playOnAwake stands aside
    bool startHookRan_ = false;
    bool cycleDone_ = false;  // the current cycle of a non-looping system has ended
    bool burstPending_ = false;
    float cycleTime_ = 0;
    float rateAccumulator_ = 0;
    Vec2 lastEmitterPosition_;
    bool hasLastEmitterPosition_ = false;
};

}  // namespace engine
