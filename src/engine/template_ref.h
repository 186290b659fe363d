#pragma once
// A reference to an object template by name, as templates and scenes write it (the `pre…` fields).
#include <string>

namespace engine {

struct TemplateRef {
    std::string name;  // resource name: "Wall", "Prefab/Items"
    /// Whether no template is named.
    bool empty() const { return name.empty(); }
};

}  // namespace engine
