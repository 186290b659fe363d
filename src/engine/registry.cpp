/*
 * Looks up component types and their fields by name, follows object paths, and turns JSON values
 * into field values. A field lookup climbs from a type to its bases until a level answers. The
 * value readers share one contract: true with the output filled, or false with `error` saying what
 * is wrong. Object references take a longer way: their reader queues a closure in the context's
 * pending list, and the paths resolve when that list is run on the built tree.
 */
#include "engine/registry.h"

#include <filesystem>

#include "engine/json_value.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine {

// The climb starts at the type itself, so a field it declares again hides the base's setter of the
// same name.
const FieldSetter* ComponentType::FindField(const std::string& field) const {
    for (const ComponentType* t = this; t; t = t->base) {
        auto it = t->fields.find(field);
        if (it != t->fields.end()) return &it->second;
    }
    return nullptr;
}

// At each level a preparer is sought first, then a plain setter. If a derived type gives `speed` a
// Custom reader and its base has a Field `speed`, the search must stop at the derived type; going
// on would return the base's preparer and bypass the custom reader.
const FieldPreparer* ComponentType::FindPreparer(const std::string& field) const {
    for (const ComponentType* t = this; t; t = t->base) {
        if (auto it = t->preparers.find(field); it != t->preparers.end()) return &it->second;
        if (t->fields.count(field)) return nullptr;  // a setter of its own, read per instance
    }
    return nullptr;
}

Registry& Registry::Get() {
    static Registry registry;
    return registry;
}

// An entry made by Base<B>() before B registers has a name but no maker or fields, so it counts as
// absent.
const ComponentType* Registry::Find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() || !it->second.registered ? nullptr : &it->second;
}

std::vector<std::string> Registry::Names() const {
    std::vector<std::string> out;
    for (auto& [name, type] : types_)
        if (type.registered) out.push_back(name);
    return out;
}

// Meaningful once registration is over, since a base may register after the types derived from it.
// Looking one level up is enough: a registered base is checked in its own turn.
std::vector<std::string> Registry::MissingBases() const {
    std::vector<std::string> out;
    for (auto& [name, type] : types_)
        if (type.registered && type.base && !type.base->registered)
            out.push_back("component \"" + name + "\" has the base \"" + type.base->name +
                          "\", which is not registered");
    return out;
}

// For "/A/B" the parts are "A" and "B": A is sought among the scene roots, then B below A. For
// "../C" the walk starts at `root`, goes to its parent and then to C. A step that finds nothing
// ends the walk with null.
GameObject* ResolvePath(World& world, GameObject* root, const std::string& path) {
    if (path.empty()) return root;
    std::vector<std::string> parts;
    size_t start = path[0] == '/' ? 1 : 0;
    for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(path.substr(start, slash - start));
    parts.push_back(path.substr(start));
    GameObject* at = nullptr;
    size_t i = 0;
    if (path[0] == '/') {
        // Roots being destroyed are passed over, so a dying object does not hide a live one of the
        // same name.
        for (auto& r : world.roots())
            if (r->name == parts[0] && !r->IsDestroying()) {
                at = r.get();
                break;
            }
        i = 1;
    } else {
        at = root;
    }
    for (; at && i < parts.size(); ++i) at = parts[i] == ".." ? at->parent() : at->FindChild(parts[i]);
    return at;
}

bool ReadValue(const JsonValue& value, float& out, FieldContext&, std::string& error) {
    const nlohmann::json& j = value;
    if (!j.is_number()) return error = "expected a number", false;
    out = j.get<float>();
    return true;
}

bool ReadValue(const JsonValue& value, double& out, FieldContext&, std::string& error) {
    const nlohmann::json& j = value;
    if (!j.is_number()) return error = "expected a number", false;
    out = j.get<double>();
    return true;
}

bool ReadValue(const JsonValue& value, int& out, FieldContext&, std::string& error) {
    const nlohmann::json& j = value;
    // A number written as 3.0 is stored as floating point by the JSON library and refused here,
    // while the float readers take both 3 and 3.0.
    if (!j.is_number_integer()) return error = "expected an integer", false;
    out = j.get<int>();
    return true;
}

bool ReadValue(const JsonValue& value, bool& out, FieldContext&, std::string& error) {
    const nlohmann::json& j = value;
    if (!j.is_boolean()) return error = "expected true or false", false;
    out = j.get<bool>();
    return true;
}

bool ReadValue(const JsonValue& value, std::string& out, FieldContext&, std::string& error) {
    const nlohmann::json& j = value;
    if (!j.is_string()) return error = "expected a string", false;
    out = j.get<std::string>();
    return true;
}

namespace {
// Numbers ahead of a bad element are already written when this fails, so the callers read into a
// local array and fill their output after success.
bool ReadFloats(const nlohmann::json& j, float* out, size_t min, size_t max, std::string& error) {
    if (!j.is_array() || j.size() < min || j.size() > max) {
        error =
            "expected a list of " + std::to_string(min) + (min == max ? "" : " to " + std::to_string(max)) + " numbers";
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return error = "expected numbers", false;
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace

bool ReadValue(const JsonValue& value, Vec2& out, FieldContext&, std::string& error) {
    const nlohmann::json& j = value;
    float v[2];
    if (!ReadFloats(j, v, 2, 2, error)) return false;
    out = {v[0], v[1]};
    return true;
}

bool ReadValue(const JsonValue& value, Vec3& out, FieldContext&, std::string& error) {
    const nlohmann::json& j = value;
    float v[3] = {0, 0, 0};
    if (!ReadFloats(j, v, 2, 3, error)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool ReadValue(const JsonValue& value, Color& out, FieldContext&, std::string& error) {
    const nlohmann::json& j = value;
    // "#rrggbb" / "#rrggbbaa", or [r, g, b] / [r, g, b, a] from 0 to 1.
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            unsigned value = 0;
            try {
                value = static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16));
            } catch (...) {
                return error = "bad colour " + s, false;
            }
            // "#ff8000" reads as 0xFF8000 and becomes 0xFF8000FF here, so both lengths unpack
            // alike: red 1, green 128/255, blue 0, alpha 1.
            if (s.size() == 7) value = (value << 8) | 0xFFu;
            out = {((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
                   (value & 0xFF) / 255.0f};
            return true;
        }
        return error = "bad colour " + s, false;
    }
    float v[4] = {1, 1, 1, 1};
    if (!ReadFloats(j, v, 3, 4, error)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool ReadValue(const JsonValue& value, Rect& out, FieldContext&, std::string& error) {
    const nlohmann::json& j = value;
    float v[4];
    if (!ReadFloats(j, v, 4, 4, error)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool ReadValue(const JsonValue& value, TemplateRef& out, FieldContext& ctx, std::string& error) {
    const nlohmann::json& j = value;
    if (j.is_null()) {
        out = {};
        return true;
    }
    if (!j.is_string()) return error = "expected a template name", false;
    out.name = j.get<std::string>();
    // A Field's preparer reads with a context that has no pending list, so a missing template file
    // is reported when the value is prepared, not at instantiation.
    if (ctx.checking() && !std::filesystem::exists(Resources::TemplateFile(out.name)))
        return error = "no template named \"" + out.name + "\"", false;
    return true;
}

bool ReadObjectPath(const JsonValue& value, FieldContext& ctx, std::string& error, std::function<bool()> isSet,
                    std::function<void(GameObject*)> assign) {
    const nlohmann::json& j = value;
    if (j.is_null()) {
        assign(nullptr);
        return true;
    }
    if (!j.is_string()) return error = "expected an object path", false;
    if (ctx.checking()) return true;
    // Resolved once the tree exists; a scene tries an empty one again after its creation hooks have run.
    ctx.pending->push_back(
        [isSet = std::move(isSet), assign = std::move(assign), root = ctx.root, path = j.get<std::string>()] {
            // The test lets the closure run again: a reference found the first time, or filled by
            // a hook since, keeps its target.
            if (!isSet()) assign(ResolvePath(root->world(), root, path));
        });
    return true;
}

bool ReadValue(const JsonValue& value, Ref<GameObject>& out, FieldContext& ctx, std::string& error) {
    // The field's address is kept until the queue runs, so the component, or the list holding the
    // handle, must not move meanwhile.
    Ref<GameObject>* target = &out;
    return ReadObjectPath(
        value, ctx, error, [target] { return static_cast<bool>(*target); }, [target](GameObject* o) { *target = o; });
}

bool ReadList(const JsonValue& value, const std::function<void(size_t)>& resize,
              const std::function<bool(size_t, const JsonValue&)>& readItem, std::string& error) {
    const nlohmann::json& j = value;
    if (!j.is_array()) {
        error = "expected a list";
        return false;
    }
    resize(j.size());
    for (size_t i = 0; i < j.size(); ++i)
        if (!readItem(i, j[i])) return false;
    return true;
}

bool ReadEnum(const JsonValue& value, const EnumNames& names, int& out, std::string& error) {
    const nlohmann::json& j = value;
    if (j.is_number_integer()) {
        out = j.get<int>();
        return true;
    }
    if (const auto* text = j.get_ptr<const std::string*>())
        for (auto& [n, v] : names)
            if (n == *text) {
                out = v;
                return true;
            }
    error = "unknown value " + j.dump();
    return false;
}

}  // namespace engine
