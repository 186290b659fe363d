#pragma once
// Small value types shared by every engine service: vectors, colours, rectangles.
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    /// Component-wise arithmetic.
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    /// Euclidean length.
    float Length() const { return std::sqrt(x * x + y * y); }
    /// Unit vector in the same direction; the zero vector stays zero.
    Vec2 Normalized() const {
        float l = Length();
        return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{};
    }
    /// Rotated counter-clockwise by `degrees`.
    Vec2 Rotated(float degrees) const {
        const float r = degrees * kDegToRad;
        // Most objects stand unturned: no sine to compute. cos(±0) is 1 and sin(±0) is the same zero, so the
        // result is the one the general formula gives, to the bit.
        if (r == 0) return {x - y * r, x * r + y};
        const float c = std::cos(r), s = std::sin(r);
        return {x * c - y * s, x * s + y * c};
    }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    /// The x and y, dropping the depth.
    constexpr Vec2 xy() const { return {x, y}; }
    /// Component-wise arithmetic.
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    /// Euclidean length.
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    /// The same direction at length 1; zero stays zero.
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-5f ? Vec3{x / l, y / l, z / l} : Vec3{};
    }
};

/// Distance between two points.
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
/// Distance between two points.
inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    /// The same colour at another opacity.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

/// A rectangle in normalised or pixel units: lower-left corner (x, y), width, height.
struct Rect {
    float x = 0, y = 0, width = 1, height = 1;
    constexpr bool operator==(const Rect&) const = default;
};

/// `v` held inside 0..1.
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
/// From `a` at t = 0 to `b` at t = 1, unclamped.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
