// The high-contrast palette, over the colours the templates are authored in: every kind a player must tell
// apart stands out from the ground at least as well as in the base and by 7:1 at least, and kinds that differ
// in the base still differ.
#include "play/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/stage_world.h"

namespace swapshot::test {
namespace {

engine::Color ReadColor(const nlohmann::json& j) {
    if (j.is_string()) {
        const unsigned long hex = std::stoul(j.get<std::string>().substr(1), nullptr, 16);
        return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
                static_cast<float>(hex & 0xFF) / 255.0f, 1};
    }
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
}

// The first `field` of a ShapeRenderer in the object or its children, depth first.
bool FindShapeColor(const nlohmann::json& object, const std::string& field, engine::Color& out) {
    for (auto& c : object.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "ShapeRenderer" && c.contains(field)) {
            out = ReadColor(c[field]);
            return true;
        }
    for (auto& child : object.value("children", nlohmann::json::array()))
        if (FindShapeColor(child, field, out)) return true;
    return false;
}

nlohmann::json Template(const std::string& name) {
    return nlohmann::json::parse(ReadFile(RepoAssets() + "/templates/" + name + ".json"));
}

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
float Luminance(engine::Color c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(engine::Color a, engine::Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

TEST(PaletteTest, HighContrastSetsEveryKindApartFromTheGroundAndFromEachOther) {
    struct Kind {
        const char* name;
        const char* templateName;
        const char* field;  // what tells it apart: the fill, or the edge where the fill is dark
    };
    const Kind kinds[] = {
        {"player", "Player", "color"},
        {"rock", "Rock", "color"},
        {"clear hole", "ClearHole", "outlineColor"},
        {"shift bullet", "ShiftBullet", "color"},
        {"cat", "Cat", "color"},
        {"dog", "Dog", "color"},
        {"pig", "Pig", "color"},
        {"obasan", "Obasan", "color"},
        {"ojisan", "Ojisan", "color"},
        {"oni", "Oni", "color"},
        {"truck", "Truck", "color"},
        {"wall", "Wall", "outlineColor"},
        {"reflection wall", "ReflectionWall", "color"},
        {"teleport wall", "TeleportWallPair", "color"},
        {"black hole", "BlackHole", "outlineColor"},
    };
    const engine::Color ground = ReadColor(Template("MainCamera")["components"][0]["backgroundColor"]);
    const engine::Color highGround = HighContrastColor(ground);
    struct Seen {
        std::string name;
        engine::Color base, high;
    };
    std::vector<Seen> seen;
    for (const Kind& k : kinds) {
        engine::Color base;
        ASSERT_TRUE(FindShapeColor(Template(k.templateName), k.field, base)) << k.name;
        const engine::Color high = HighContrastColor(base);
        EXPECT_GE(Contrast(high, highGround), 7.0f) << k.name;
        EXPECT_GE(Contrast(high, highGround), Contrast(base, ground)) << k.name;
        seen.push_back({k.name, base, high});
    }
    // The stage select's rocks sit on blocks whose colour is a step from the block edge's: each keeps its own.
    engine::Color block, rock;
    ASSERT_TRUE(FindShapeColor(Template("Cube"), "color", block));
    ASSERT_TRUE(FindShapeColor(Template("Rock"), "color", rock));
    EXPECT_GE(Contrast(HighContrastColor(rock), HighContrastColor(block)), 4.5f);

    auto far = [](engine::Color a, engine::Color b) {
        return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}) > 0.12f;
    };
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j)
            if (far(seen[i].base, seen[j].base)) {
                EXPECT_TRUE(far(seen[i].high, seen[j].high)) << seen[i].name << " and " << seen[j].name;
            }
}

}  // namespace
}  // namespace swapshot::test
