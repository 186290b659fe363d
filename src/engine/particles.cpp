/*
 * Runs a particle effect on the CPU: each frame Update picks a clock and hands its time to
 * Simulate, which first moves and culls the live particles and then emits new ones, and Render
 * draws what is left. Play and Stop emit nothing themselves; they set the playing, cycle and burst
 * flags that Simulate acts on in its next step. Timed emission goes through EmitAlong to EmitOne,
 * and Emit calls EmitOne directly. All randomness comes from NextFloat, so the order and number of
 * its calls decide how a run replays.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/registry.h"
#include "engine/world.h"

namespace engine {

namespace {
// Closest distance from `point` to the segment a–b: a fast particle can pass through the target within one step.
float DistanceToSegment(Vec2 point, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    float t = 0;
    // Projects the point onto the segment and clamps to its ends. A particle that did not move has
    // length zero: t stays 0, which avoids the division and measures to `a`.
    if (lengthSquared > 0) t = Clamp01(((point.x - a.x) * ab.x + (point.y - a.y) * ab.y) / lengthSquared);
    return Distance(point, a + ab * t);
}

// Safety net for a tiny duration on a looping system: a frame never runs more cycles than this.
constexpr int kMaxCyclesPerStep = 64;
}  // namespace

void ParticleSystem::Start() {
    // Set even when nothing plays, because OnEnable replays only after this. An OnEnable that
    // comes before Start does nothing.
    startHookRan_ = true;
    if (playOnAwake && !controlledByCode_) Play();
}

void ParticleSystem::OnEnable() {
    // Switching an effect back on replays it from the top, as an effect that was just created would.
    if (startHookRan_ && playOnAwake) {
        Clear();
        // Play returns early while a cycle is running, so the flag must drop first for the restart
        // to happen.
        playing_ = false;
        Play();
    }
}

void ParticleSystem::Update(float dt) { Simulate(useUnscaledTime ? world().time.unscaledDeltaTime : dt); }

void ParticleSystem::Play() {
    controlledByCode_ = true;
    // A one-shot whose cycle is over but whose particles still live has both flags set, and may
    // start again here.
    if (playing_ && !cycleDone_) return;
    playing_ = true;
    cycleDone_ = false;
    cycleTime_ = 0;
    rateAccumulator_ = 0;
    burstPending_ = true;
    // The emitter may have been moved while stopped: the trail starts where it is now.
    hasLastEmitterPosition_ = false;
}

void ParticleSystem::Stop(bool clear) {
    controlledByCode_ = true;
    playing_ = false;
    burstPending_ = false;
    if (clear) Clear();
}

bool ParticleSystem::isEmitting() const { return playing_ && emissionEnabled_ && !cycleDone_; }

void ParticleSystem::Emit(int count) {
    const Vec2 here = gameObject().position().xy();
    // EmitOne refuses particles beyond maxParticles, so fewer than `count` may appear.
    for (int i = 0; i < count; ++i) EmitOne(here);
}

float ParticleSystem::NextFloat() {
    // Seeded at the first draw, so a `seed` assigned after construction still counts, while a
    // change after that draw has no effect. The cast through 32 bits keeps a negative seed from
    // being sign-extended: -1 enters as 4294967295.
    if (!seeded_) {
        rng_.Seed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) * 0x9E3779B97F4A7C15ull +
                  0x632BE59BD9B4E019ull);
        seeded_ = true;
    }
    return rng_.NextFloat();
}

Vec2 ParticleSystem::WorldPosition(const Particle& particle) const {
    return simulateInWorldSpace ? particle.position : gameObject().TransformPoint(Vec3(particle.position)).xy();
}

void ParticleSystem::EmitOne(Vec2 emitterWorld) {
    // Returns before any draw, so a particle refused at the cap leaves the random sequence
    // untouched.
    if (particleCount() >= maxParticles) return;
    Particle p;
    // A uniform point in the disc: the square root keeps the centre from crowding.
    const float radius = shapeRadius * std::sqrt(NextFloat());
    const float placeAngle = NextFloat() * 2 * kPi;
    const Vec2 offset{radius * std::cos(placeAngle), radius * std::sin(placeAngle)};
    const float spread = std::clamp(coneAngle, 0.0f, 360.0f);
    // With direction 90, a spread of 60 and a draw of 0.25, the heading is 90 - 0.25 * 60 = 75
    // degrees.
    float heading = direction + (NextFloat() - 0.5f) * spread;
    if (simulateInWorldSpace) {
        // In world space the object's rotation is fixed into the heading at birth. In local space
        // it is left out, since WorldPosition applies the object's transform later.
        heading += gameObject().rotation();
        p.position = emitterWorld + offset;
    } else {
        p.position = offset;
    }
    const float speed = startSpeed * (1 - Clamp01(speedRandomness) * NextFloat());
    p.velocity = Vec2{std::cos(heading * kDegToRad), std::sin(heading * kDegToRad)} * speed;
    // The floor keeps the lifetime above zero, as Render divides by it.
    p.lifetime = std::max(1e-3f, startLifetime * (1 - Clamp01(lifetimeRandomness) * NextFloat()));
    p.size = startSize * (1 - Clamp01(sizeRandomness) * NextFloat());
    // Spinning squares start at any angle; still ones stay square to the screen.
    const float startAngle = NextFloat() * 360.0f;
    // The angle is drawn even when it goes unused, so switching spin on or off does not shift the
    // later draws.
    p.rotation = spinSpeed != 0 ? startAngle : 0.0f;
    p.spin = spinSpeed * (NextFloat() < 0.5f ? -1.0f : 1.0f);
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::EmitAlong(int count, Vec2 from, Vec2 to) {
    // Spread over the path the emitter travelled this step, so a fast trail is a line and not a row of clumps.
    for (int i = 0; i < count; ++i) {
        // Four particles land at 0.25, 0.5, 0.75 and 1 of the way: one at `to`, none at `from`, so
        // stretches that join do not double up on the shared point.
        const float t = static_cast<float>(i + 1) / static_cast<float>(count);
        EmitOne(from + (to - from) * t);
    }
}

void ParticleSystem::Simulate(float dt) {
    // Also guards the divisions by dt further down.
    if (dt <= 0) return;
    const Vec2 emitter = gameObject().position().xy();
    if (!hasLastEmitterPosition_) {
        lastEmitterPosition_ = emitter;
        hasLastEmitterPosition_ = true;
    }

    // Move what is alive.
    GameObject* target = attractorTarget.get();
    Vec2 targetPosition;
    const bool attracting = target && attractorStrength != 0;
    if (attracting)
        targetPosition = simulateInWorldSpace ? target->position().xy()
                                              : gameObject().InverseTransformPoint(target->position()).xy();
    // Drag 2 over 0.1 s keeps 0.8 of the velocity. Without the floor, a drag * dt above 1 would
    // reverse it.
    const float keep = std::max(0.0f, 1 - drag * dt);
    size_t alive = 0;
    // Compacts in place: a `continue` drops the particle, and survivors slide forward in order,
    // which keeps the list oldest first.
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        Vec2 acceleration = gravity;
        if (attracting) {
            const Vec2 toTarget = targetPosition - p.position;
            const float distance = toTarget.Length();
            // Must precede the division by distance: with a radius of zero or more, a particle
            // exactly on the target is removed here.
            if (distance <= attractorAbsorbRadius) continue;
            acceleration += toTarget / distance * attractorStrength;
        }
        p.velocity = (p.velocity + acceleration * dt) * keep;
        const Vec2 before = p.position;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        if (attracting && DistanceToSegment(targetPosition, before, p.position) <= attractorAbsorbRadius) continue;
        particles_[alive++] = p;
    }
    particles_.resize(alive);

    // Emit for the time of this step, cycle by cycle.
    const float cycle = std::max(duration, 1e-3f);
    float done = 0;
    // Each pass covers the time up to the cycle's end or the step's end. With duration 1,
    // cycleTime_ 0.75 and dt 0.5, a looping system runs 0.25 to finish the cycle, bursts, then
    // runs 0.25 of the next.
    for (int cycles = 0; playing_ && !cycleDone_ && done < dt && cycles < kMaxCyclesPerStep;) {
        if (burstPending_) {
            // Cleared even with emission off, so a skipped burst is not released when emission
            // comes back mid-cycle.
            burstPending_ = false;
            if (emissionEnabled_) EmitAlong(burstCount, emitter, emitter);
        }
        const float untilEnd = cycle - cycleTime_;
        const bool reachesEnd = dt - done >= untilEnd;
        const float step = reachesEnd ? untilEnd : dt - done;
        if (emissionEnabled_ && rateOverTime > 0) {
            rateAccumulator_ += rateOverTime * step;
            const int count = static_cast<int>(rateAccumulator_);
            // The fraction carries over: at rate 10 and steps of 0.25 s, the first gives 2.5 and
            // emits 2, the next reaches 3.0 and emits 3.
            rateAccumulator_ -= static_cast<float>(count);
            const Vec2 from = lastEmitterPosition_ + (emitter - lastEmitterPosition_) * (done / dt);
            const Vec2 to = lastEmitterPosition_ + (emitter - lastEmitterPosition_) * ((done + step) / dt);
            EmitAlong(count, from, to);
        }
        // Exact bookkeeping at a cycle's end, so rounding never leaves a sliver of a cycle to run again.
        done = reachesEnd ? done + step : dt;
        cycleTime_ = reachesEnd ? cycle : cycleTime_ + step;
        if (reachesEnd) {
            ++cycles;
            if (looping) {
                cycleTime_ = 0;
                burstPending_ = true;
            } else {
                cycleDone_ = true;
            }
        }
    }
    // A cycle that ended exactly with this step bursts now, at its true start time.
    if (burstPending_ && playing_ && !cycleDone_) {
        burstPending_ = false;
        if (emissionEnabled_) EmitAlong(burstCount, emitter, emitter);
    }
    // A finished one-shot effect stops playing once the last of its particles is gone.
    if (playing_ && cycleDone_ && particles_.empty()) playing_ = false;
    // Updated on steps that emit nothing too, so a later trail does not stretch back over that
    // time.
    lastEmitterPosition_ = emitter;
}

void ParticleSystem::Render(Canvas& canvas) {
    const float objectTurn = simulateInWorldSpace ? 0.0f : gameObject().rotation();
    for (const Particle& p : particles_) {
        const float life = Clamp01(p.age / p.lifetime);
        // The tint runs from white to endColor and multiplies the birth colour: alpha 0.8 with an
        // end alpha of 0 is 0.4 at half life.
        const Color tint{Lerp(1, endColor.r, life), Lerp(1, endColor.g, life), Lerp(1, endColor.b, life),
                         Lerp(1, endColor.a, life)};
        const Color color{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
        if (color.a <= 0) continue;
        const float size = p.size * Lerp(1, endSizeFactor, life);
        if (size <= 0) continue;
        const Vec2 center = WorldPosition(p);
        if (!square) {
            canvas.FillCircle(center, size * 0.5f, color);
            continue;
        }
        const float half = size * 0.5f;
        // Only the centre passes through the object's transform, so a local-space square needs the
        // object's rotation added here.
        const float turn = p.rotation + objectTurn;
        std::vector<Vec2> corners;
        corners.reserve(4);
        for (const Vec2 corner : {Vec2{-half, -half}, Vec2{half, -half}, Vec2{half, half}, Vec2{-half, half}})
            corners.push_back(center + corner.Rotated(turn));
        canvas.FillPolygon(corners, color);
    }
}

void ParticleSystem::Register() {
    // Lists the public settings only; playback state and live particles are not registered.
    Registry::Get()
        .Register<ParticleSystem>(kTypeName)
        .Base<Renderer>()
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("lifetimeRandomness", &ParticleSystem::lifetimeRandomness)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("speedRandomness", &ParticleSystem::speedRandomness)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("sizeRandomness", &ParticleSystem::sizeRandomness)
        .Field("endSizeFactor", &ParticleSystem::endSizeFactor)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("direction", &ParticleSystem::direction)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("drag", &ParticleSystem::drag)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("simulateInWorldSpace", &ParticleSystem::simulateInWorldSpace)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("square", &ParticleSystem::square)
        .Field("spinSpeed", &ParticleSystem::spinSpeed)
        .Field("attractorTarget", &ParticleSystem::attractorTarget)
        .Field("attractorStrength", &ParticleSystem::attractorStrength)
        .Field("attractorAbsorbRadius", &ParticleSystem::attractorAbsorbRadius)
        .Field("seed", &ParticleSystem::seed);
}

}  // namespace engine
