#include "play/palette.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "engine/prefs.h"
#include "engine/render.h"

namespace swapshot {

namespace {

constexpr const char* kKey = "Palette";

struct ColourPair {
    std::uint32_t base, high;  // 0xRRGGBB
};

// The authored colours that tell the kinds apart, and what each becomes. Light tints (outlines, eyes) turn
// white; the dark ground and dark details turn black; each kind keeps its hue at full strength, so the
// kinds stay as far apart as in the base and far brighter than the ground.
constexpr ColourPair kHighContrast[] = {
    // The ground, hole and crack insides, dark details.
    {0x14161F, 0x000000},
    {0x0B0C12, 0x000000},
    {0x07070C, 0x000000},
    {0x0B0614, 0x000000},
    {0x1B1F2C, 0x000000},
    {0x2E2A24, 0x000000},
    {0x000000, 0x000000},
    // Walls: the plain wall grey with a white edge, blocks and buttons darker with a grey edge (dark enough
    // that the player and targets stand out against them too), the reflecting wall pale cyan.
    {0x2E3548, 0x4D4D4D},
    {0x4A5572, 0xFFFFFF},
    {0x1E2333, 0x262626},
    {0x353D55, 0xBFBFBF},
    {0x7FA9C4, 0xB3F5FF},
    {0xA9CBE0, 0xFFFFFF},
    // The Okabe–Ito hues: player and the UI's edges, rock, clear hole, shift bullet, blue enemies and
    // switch walls, vermilion enemies and the black hole, reddish-purple enemies and teleport walls.
    {0x56B4E9, 0x6FE3FF},
    {0xE69F00, 0xFFB300},
    {0x009E73, 0x00FF99},
    {0xF0E442, 0xFFFF33},
    {0x0072B2, 0x2F9BFF},
    {0xD55E00, 0xFF6619},
    {0xCC79A7, 0xFF80D5},
    // The block under each stage select hole.
    {0x333B52, 0x262626},
    // The other enemies and their shots.
    {0x7B4FA0, 0xBF8CFF},
    {0x8D6E3F, 0xE6B870},
    {0xB8323A, 0xFF6673},
    {0x7A2E8E, 0xE36BFF},
    {0x8C96A8, 0xB8C4DB},
    {0xFF6B3D, 0xFF7A4D},
    {0xFF4FD8, 0xFF70E6},
    {0xE0B15A, 0xFFD480},
    // Shading inside a shape stays darker than the shape.
    {0xB57A00, 0x805300},
    {0x8A3C00, 0x662900},
    {0xA8588A, 0xB3478F},
    {0x7A3560, 0x661F4D},
};

int Channel(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

engine::Color FromHex(std::uint32_t hex, float alpha) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

engine::Color MapRgb(int r, int g, int b) {
    // The nearest authored colour: colours written as fractions ([0.9, 0.62, 0]) land within a step or two of
    // their hex, and a few authored colours are that close to each other.
    const ColourPair* nearest = nullptr;
    int nearestDistance = 0;
    for (const ColourPair& p : kHighContrast) {
        const int dr = std::abs(static_cast<int>((p.base >> 16) & 0xFF) - r),
                  dg = std::abs(static_cast<int>((p.base >> 8) & 0xFF) - g),
                  db = std::abs(static_cast<int>(p.base & 0xFF) - b);
        if (std::max({dr, dg, db}) > 3 || (nearest && dr + dg + db >= nearestDistance)) continue;
        nearest = &p;
        nearestDistance = dr + dg + db;
    }
    if (nearest) return FromHex(nearest->high, 1);
    const int high = std::max({r, g, b}), low = std::min({r, g, b});
    if (high < 56) return {0, 0, 0, 1};               // near the ground: the ground
    if (low > 190) return {1, 1, 1, 1};               // a light tint: white
    const float k = 1.0f / static_cast<float>(high);  // any other colour at full strength
    return {static_cast<float>(r) * k, static_cast<float>(g) * k, static_cast<float>(b) * k, 1};
}

engine::Color DrawHighContrast(engine::Color c) {
    static std::unordered_map<std::uint32_t, engine::Color> cache;
    const int r = Channel(c.r), g = Channel(c.g), b = Channel(c.b);
    const std::uint32_t key = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, MapRgb(r, g, b)).first;
    // See-through fills and glows are made a little more solid.
    return it->second.WithAlpha(c.a >= 1 ? 1.0f : std::min(1.0f, c.a * 1.25f));
}

}  // namespace

Palette CurrentPalette() {
    return engine::Prefs().GetString(kKey, "base") == "highContrast" ? Palette::HighContrast : Palette::Base;
}

void SetPalette(Palette palette) {
    engine::Prefs().SetString(kKey, palette == Palette::HighContrast ? "highContrast" : "base");
}

void ApplyPalette() {
    engine::Canvas::SetColorMap(CurrentPalette() == Palette::HighContrast ? &DrawHighContrast : nullptr);
}

engine::Color HighContrastColor(engine::Color base) { return DrawHighContrast(base); }

}  // namespace swapshot
