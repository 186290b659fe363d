#pragma once
// The resource store: authored files under the assets folder, found by the game's resource paths
// ("Data/StageCode_Data", "Prefab/Items", "Wall"), and object templates built from them.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/registry.h"

namespace engine {

struct JsonData;

/// A file problem found while loading authored data: file, line (0 when unknown) and what is wrong.
struct LoadError {
    std::string file;
    int line = 0;
    std::string message;
    /// "file:line: message" (no line when it is unknown).
    std::string ToString() const;
};

/// One node of an object template: an object with its components and children, or an instance of
/// another template with overrides.
struct TemplateNode {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position;
    float rotation = 0;
    Vec3 scale{1, 1, 1};
    bool hasName = false, hasTag = false, hasLayer = false, hasActive = false, hasPosition = false, hasRotation = false,
         hasScale = false;
    struct Field {
        std::string name;
        const FieldSetter* setter = nullptr;
        /// As written in the template, for a field read per instance (empty where `bound` holds it).
        std::shared_ptr<const JsonData> value;
        BoundField bound;             // the value read once, or empty when it is read per instance
        std::optional<float> number;  // the value where it is a number
        /// The value as a number; false (and `out` untouched) when it is not one.
        bool ReadNumber(float& out) const;
    };
    struct Component {
        const ComponentType* type = nullptr;
        std::vector<Field> fields;  // empty where `prototype` holds them, unless the node is another's instance
        /// For a copyable type whose fields are all read once: an instance with them set, which every
        /// instantiation copies.
        std::shared_ptr<const engine::Component> prototype;
    };
    std::vector<Component> components;
    std::vector<TemplateNode> children;
    std::string templateName;  // non-empty: an instance of that template; `components` then add/override
};

struct ObjectTemplate {
    std::string name;  // resource name ("Wall", "Prefab/Items")
    std::string file;
    TemplateNode root;
};

class Resources {
public:
    /// The assets folder every resource path is read under.
    static void SetRoot(const std::string& assetsDir);
    /// The assets folder set by SetRoot.
    static const std::string& root();
    /// Where the game's own assets are: beside an installed binary (`<prefix>/share/swapshot/assets`, found from
    /// the binary's location) when they are there, else the source tree the binary was built from.
    static std::string DefaultRoot();
    /// Drops everything cached (tests that swap assets folders).
    static void Clear();

    /// Full path of an assets-relative path.
    static std::string PathOf(const std::string& relative);
    /// Reads an assets-relative text file (a regular file under the size limit); false with `why` otherwise.
    static bool ReadText(const std::string& relative, std::string& out, std::string* why = nullptr);
    /// Parses an assets-relative JSON file into `out`, and hands back its text (for line numbers) when `text` is
    /// given; false with `error` when missing or malformed. Nothing is kept: each reader keeps only what it makes
    /// of the file (a template, a scene, a table), never the parsed document. `J` is nlohmann::json: a file that
    /// reads JSON includes <nlohmann/json.hpp> itself.
    template <class J>
    static bool Json(const std::string& relative, J& out, LoadError* error = nullptr, std::string* text = nullptr);

    /// A data asset's JSON (`J` is nlohmann::json, as for Json) and its raw text (for line numbers), by resource
    /// path without ".json" ("Data/StageCode_Data"); false with `error` when missing or malformed. `file` is its
    /// full path.
    template <class J>
    static bool DataAsset(const std::string& path, J& json, std::string& text, std::string& file, LoadError* error);

    /// The template of a resource name: "Prefab/Items" → Prefab/Items.json, "Wall" → templates/Wall.json.
    static const ObjectTemplate* Template(const std::string& name, LoadError* error = nullptr);
    /// The file a template name is read from.
    static std::string TemplateFile(const std::string& name);
    /// Makes a template from JSON text held elsewhere (`file` names it in errors) and files it under `name`,
    /// replacing any template of that name; null with `error` when the text is not a valid template.
    static const ObjectTemplate* AddTemplate(const std::string& name, const std::string& file, const std::string& text,
                                             LoadError* error = nullptr);
    /// Every template file under templates/ and Prefab/ (resource names).
    static std::vector<std::string> AllTemplateNames();

    /// Builds a template node from JSON (components and fields checked against the registry). Templates it
    /// includes are read at once: one that includes itself, or nesting past 64 levels, is an error.
    static bool ParseNode(const JsonValue& j, const std::string& file, const std::string& text, TemplateNode& out,
                          LoadError& error, int depth = 0);

private:
    static std::string& rootRef();
};

/// Creates an instance of a template under `parent` keeping the template's local placement, runs its
/// creation hooks and returns its root.
GameObject* Instantiate(const ObjectTemplate& tmpl, GameObject* parent = nullptr);
/// The same with the root placed at a world position (the template's rotation and scale kept).
GameObject* InstantiateAt(const ObjectTemplate& tmpl, GameObject* parent, Vec3 position);
/// The same at a world position and rotation.
GameObject* Instantiate(const ObjectTemplate& tmpl, Vec3 position, float rotation, GameObject* parent = nullptr);
/// Builds the objects of a node tree without running hooks (scenes build all roots first).
GameObject* BuildNode(World& world, const TemplateNode& node, GameObject* parent, FieldContext& ctx,
                      std::vector<std::string>& errors);

/// Line number (1-based) of the first occurrence of `needle` in `text` at or after `from`, 0 if absent.
int LineOf(const std::string& text, const std::string& needle, size_t from = 0);

}  // namespace engine
