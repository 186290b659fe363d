#pragma once
// JSON behind the engine. Authored data (templates, scenes, sound recipes, animator controllers) is
// nlohmann::json inside the engine's .cpp files; the engine's headers pass it on as a JsonValue, which only
// this header opens. Game code never includes it: a game file that reads a data file includes
// <nlohmann/json.hpp> itself.
#include <nlohmann/json.hpp>

namespace engine {

/// A JSON value owned elsewhere, seen through an engine header; converts to and from nlohmann::json.
class JsonValue {
public:
    JsonValue(const nlohmann::json& json) : json_(&json) {}
    operator const nlohmann::json&() const { return *json_; }
    const nlohmann::json& json() const { return *json_; }

private:
    const nlohmann::json* json_;
};

/// A JSON value held by an engine structure (a template's field values, the analytics events).
struct JsonData {
    nlohmann::json json;
};

}  // namespace engine
