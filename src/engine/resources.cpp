/*
 * Reads JSON assets under one root folder, turns object descriptions into templates and builds
 * live objects from them. A template asked for by name comes from a process-wide cache or is read,
 * checked against the component registry and parsed into a tree of nodes. Parsing a node that
 * names another template loads that one through the same lookup, and a shared record of the
 * templates being read exposes cycles before anything is built. Building walks the node tree,
 * gathering errors and delayed work in lists owned by the outermost call. That call then places
 * the root, runs the delayed work and finishes creation, in that order.
 */
#include "engine/resources.h"

#include <algorithm>
#include <filesystem>

#include "engine/json_value.h"
#include "engine/log.h"
#include "engine/text_file.h"
#include "engine/world.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// The cache lives as long as the process and is never taken apart: freeing every template one node at a time at
// exit would only delay the exit.
std::map<std::string, std::unique_ptr<ObjectTemplate>>& TemplateCache() {
    // Keyed by the name passed to Template or AddTemplate. Callers get raw pointers to the
    // templates held here, which stay valid until Clear runs or AddTemplate replaces the same
    // name.
    static auto* cache = new std::map<std::string, std::unique_ptr<ObjectTemplate>>;
    return *cache;
}

// Objects nested deeper than this (children and templates within templates together) are refused:
// authored ones go a few levels deep, and building goes down the tree by recursion.
constexpr int kMaxNesting = 64;

// The templates being read, outermost first, and how deep the one being read sits in them.
struct TemplateReading {
    // Pushed and popped by Template around its parsing, so a name found here again means a
    // template includes itself.
    std::vector<std::string> names;
    // Levels already used by the enclosing templates; a node's full depth is this plus its depth
    // in its own file. An instance at depth 2 of the outermost template sets this to 0 + 2 + 1 =
    // 3, so a child of the inner root counts as 3 + 1 = 4.
    int nesting = 0;
};
TemplateReading& Reading() {
    static TemplateReading reading;
    return reading;
}

int LineAtOffset(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}
}  // namespace

std::string LoadError::ToString() const { return file + (line > 0 ? ":" + std::to_string(line) : "") + ": " + message; }

// Finds the needle's first occurrence at or after `from`. Returns 0 when there is none, which
// LoadError prints as no line at all.
int LineOf(const std::string& text, const std::string& needle, size_t from) {
    const size_t at = text.find(needle, from);
    return at == std::string::npos ? 0 : LineAtOffset(text, at);
}

// Holds the source tree's assets until SetRoot is called; DefaultRoot only computes a path and
// does not change this one.
std::string& Resources::rootRef() {
    static std::string root = std::string(SWAPSHOT_SOURCE_DIR) + "/assets";
    return root;
}

std::string Resources::DefaultRoot() {
#ifndef __EMSCRIPTEN__
    // An installed game keeps its binary in <prefix>/bin and its assets in <prefix>/share/swapshot/assets
    // (beside, never among, the player's own files when the prefix is ~/.local and the data home ~/.local/share).
    // The binary's folder as the kernel has it (what SDL_GetBasePath reads), without opening SDL for it.
    std::error_code ec;
    // The error-code form does not throw, so where this link cannot be read the function falls
    // through to the source folder.
    if (const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec); !ec) {
        const std::filesystem::path installed = binary.parent_path() / ".." / "share" / "swapshot" / "assets";
        // The folder counts as installed only if this file is there, so a binary run from a build
        // folder still uses the source assets. Canonicalising removes the "..":
        // /usr/bin/../share/swapshot/assets becomes /usr/share/swapshot/assets.
        if (std::filesystem::is_regular_file(installed / "scenes" / "BuildOrder.json", ec))
            return std::filesystem::weakly_canonical(installed, ec).string();
    }
#endif
    return std::string(SWAPSHOT_SOURCE_DIR) + "/assets";
}

// The cache has to go with the old root, since its keys are names without the root and would keep
// returning the old folder's templates. Template pointers obtained earlier dangle after this call.
void Resources::SetRoot(const std::string& assetsDir) {
    rootRef() = assetsDir;
    Clear();
}

const std::string& Resources::root() { return rootRef(); }

void Resources::Clear() { TemplateCache().clear(); }

std::string Resources::PathOf(const std::string& relative) { return root() + "/" + relative; }

// Not cached: its readers keep what they read (the stage codes their texts), or read it once per use (a solution
// as its stage starts).
bool Resources::ReadText(const std::string& relative, std::string& out, std::string* why) {
    // ReadTextFile reports success as an empty string and failure as the reason.
    const std::string problem = ReadTextFile(PathOf(relative), out);
    if (!problem.empty()) {
        if (why) *why = problem;
        return false;
    }
    return true;
}

// The static_assert admits a single J, and the explicit instantiations further down provide the
// code that other source files link against. On failure the error, if wanted, carries the full
// path.
template <class J>
bool Resources::Json(const std::string& relative, J& out, LoadError* error, std::string* text) {
    static_assert(std::is_same_v<J, nlohmann::json>, "the engine's JSON is nlohmann::json");
    // A parsed file's text is wanted only while it is made into what it describes.
    std::string read;
    // A caller that passes `text` gets the source along with the parsed value, because later
    // errors find their line by searching it.
    std::string& source = text ? *text : read;
    if (const std::string why = ReadTextFile(PathOf(relative), source); !why.empty()) {
        if (error) *error = {PathOf(relative), 0, why == "is missing" ? "file is missing" : why};
        return false;
    }
    try {
        out = nlohmann::json::parse(source);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes from 1, so one is taken off to get an offset. A count of 0 stays
        // 0, as subtracting would wrap round to a huge size_t.
        if (error)
            *error = {PathOf(relative), LineAtOffset(source, e.byte > 0 ? e.byte - 1 : 0),
                      "not valid JSON: " + std::string(e.what())};
        return false;
    }
}

// `file` is set before the read, so the caller has the full path to report even when loading
// fails.
template <class J>
bool Resources::DataAsset(const std::string& path, J& json, std::string& text, std::string& file, LoadError* error) {
    const std::string relative = path + ".json";
    file = PathOf(relative);
    return Json<J>(relative, json, error, &text);
}

template bool Resources::Json<nlohmann::json>(const std::string&, nlohmann::json&, LoadError*, std::string*);
template bool Resources::DataAsset<nlohmann::json>(const std::string&, nlohmann::json&, std::string&, std::string&,
                                                   LoadError*);

// Leaves `out` untouched when the field was not written as a JSON number. The number is stored
// apart from the JSON value, so this also works for fields whose JSON was not kept.
bool TemplateNode::Field::ReadNumber(float& out) const {
    if (!number) return false;
    out = *number;
    return true;
}

// A name with a slash is a path from the root, and a bare name lives in templates: "Prefab/Tree"
// gives Prefab/Tree.json, "Tree" gives templates/Tree.json.
std::string Resources::TemplateFile(const std::string& name) {
    if (name.find('/') != std::string::npos) return PathOf(name + ".json");
    return PathOf("templates/" + name + ".json");
}

std::vector<std::string> Resources::AllTemplateNames() {
    std::vector<std::string> out;
    for (const char* folder : {"templates", "Prefab"}) {
        std::error_code ec;
        // With the error code passed, a missing folder yields an empty iteration instead of an
        // exception.
        for (auto& entry : fs::directory_iterator(PathOf(folder), ec)) {
            if (entry.path().extension() != ".json") continue;
            const std::string stem = entry.path().stem().string();
            // Names come out in the form Template accepts: bare for the templates folder, with the
            // folder in front for the other.
            out.push_back(std::string(folder) == "templates" ? stem : std::string(folder) + "/" + stem);
        }
    }
    // Directory iteration has no defined order; sorting makes the result the same on every
    // machine.
    std::sort(out.begin(), out.end());
    return out;
}

// Fills `out` from one object and recurses into its children. The `has` flags record which keys
// were written, so that an instance of another template overrides only those. On false, `error` is
// set and `out` may be half filled, so callers discard it.
bool Resources::ParseNode(const JsonValue& node, const std::string& file, const std::string& text, TemplateNode& out,
                          LoadError& error, int depth) {
    const nlohmann::json& j = node;
    auto fail = [&](const std::string& needle, const std::string& message) {
        error = {file, needle.empty() ? 0 : LineOf(text, needle), message};
        return false;
    };
    // Tested on entry, before any recursion from this node. With no enclosing template, depth 64
    // still passes and depth 65 is refused.
    if (Reading().nesting + depth > kMaxNesting)
        return fail("\"children\"", "objects are nested more than " + std::to_string(kMaxNesting) + " levels deep");
    if (!j.is_object()) return fail("", "an object must be a JSON object");
    static const std::vector<std::string> known = {"name",     "tag",   "layer",      "active",   "position",
                                                   "rotation", "scale", "components", "children", "template"};
    // Unknown keys are errors, so a misspelt "postion" is reported rather than silently leaving
    // the default.
    for (auto& [key, value] : j.items())
        if (std::find(known.begin(), known.end(), key) == known.end())
            return fail("\"" + key + "\"", "unknown object key \"" + key + "\"");
    FieldContext check;
    std::string err;
    if (j.contains("template")) {
        if (!j["template"].is_string()) return fail("\"template\"", "\"template\" must be a template name");
        out.templateName = j["template"].get<std::string>();
        // The line of the name where it follows a "template" key (a name can be an object's name too).
        auto failAtName = [&](const std::string& message) {
            const size_t key = text.find("\"template\"");
            error = {file, LineOf(text, "\"" + out.templateName + "\"", key == std::string::npos ? 0 : key), message};
            return false;
        };
        // Checked here so that the error points at the line naming the template; a failure inside
        // the inner load would name the inner file instead.
        if (!fs::exists(TemplateFile(out.templateName)))
            return failAtName("no template named \"" + out.templateName + "\"");
        // Read the inner template now, so a template that includes itself is found before anything is built.
        TemplateReading& reading = Reading();
        // If A is being read, includes B, and B names A, the list is A, B and the message shows "A
        // -> B -> A".
        if (std::find(reading.names.begin(), reading.names.end(), out.templateName) != reading.names.end()) {
            std::string chain;
            for (const std::string& name : reading.names) chain += name + " -> ";
            return failAtName("template \"" + out.templateName + "\" includes itself (" + chain + out.templateName +
                              ")");
        }
        // Restored after the load whether it succeeds or not; otherwise the siblings parsed next
        // would count as deeper than they are.
        const int outerNesting = reading.nesting;
        reading.nesting += depth + 1;
        LoadError inner;
        // Only success matters here. The node keeps the name, and BuildNode looks the template up
        // again.
        const bool ok = Template(out.templateName, &inner) != nullptr;
        reading.nesting = outerNesting;
        // The inner error is passed on unchanged, since it already names the inner file and line.
        if (!ok) return error = inner, false;
    }
    if (j.contains("name")) {
        if (!ReadValue(j["name"], out.name, check, err)) return fail("\"name\"", "name: " + err);
        out.hasName = true;
    }
    if (j.contains("tag")) {
        if (!ReadValue(j["tag"], out.tag, check, err)) return fail("\"tag\"", "tag: " + err);
        out.hasTag = true;
    }
    if (j.contains("layer")) {
        // One message covers both a wrong type and a number out of range, so the text in `err` is
        // not used.
        if (!ReadValue(j["layer"], out.layer, check, err) || out.layer < 0 || out.layer > 15)
            return fail("\"layer\"", "layer: expected an integer from 0 to 15");
        out.hasLayer = true;
    }
    if (j.contains("active")) {
        if (!ReadValue(j["active"], out.active, check, err)) return fail("\"active\"", "active: " + err);
        out.hasActive = true;
    }
    if (j.contains("position")) {
        if (!ReadValue(j["position"], out.position, check, err)) return fail("\"position\"", "position: " + err);
        out.hasPosition = true;
    }
    if (j.contains("rotation")) {
        if (!ReadValue(j["rotation"], out.rotation, check, err)) return fail("\"rotation\"", "rotation: " + err);
        out.hasRotation = true;
    }
    if (j.contains("scale")) {
        const auto& s = j["scale"];
        // A single number scales all three axes alike: 2 becomes {2, 2, 2}.
        if (s.is_number()) {
            out.scale = {s.get<float>(), s.get<float>(), s.get<float>()};
        } else if (!ReadValue(s, out.scale, check, err)) {
            return fail("\"scale\"", "scale: " + err);
        }
        out.hasScale = true;
    }
    if (j.contains("components")) {
        if (!j["components"].is_array()) return fail("\"components\"", "\"components\" must be a list");
        out.components.reserve(j["components"].size());
        for (auto& c : j["components"]) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                return fail("\"components\"", "every component needs a \"type\"");
            const std::string typeName = c["type"].get<std::string>();
            const ComponentType* type = Registry::Get().Find(typeName);
            if (!type) return fail("\"" + typeName + "\"", "unknown component \"" + typeName + "\"");
            if (!type->make) return fail("\"" + typeName + "\"", "component \"" + typeName + "\" cannot be created");
            TemplateNode::Component part;
            part.type = type;
            std::unique_ptr<engine::Component> scratch;  // only for fields read per instance
            // A copyable part whose fields are all read once, of an object that is no other template's
            // instance: its fields go straight into the prototype every instance copies, and are not kept.
            bool direct = type->copy && out.templateName.empty();
            // One field without a preparer is enough to rule out the direct path for the whole
            // component, because that field must be read anew for each instance.
            for (auto& [key, value] : c.items())
                if (key != "type" && !type->FindPreparer(key)) direct = false;
            std::unique_ptr<engine::Component> prototype = direct ? type->make() : nullptr;
            FieldContext none;
            if (!direct) part.fields.reserve(c.size() - 1);
            for (auto& [key, value] : c.items()) {
                if (key == "type") continue;
                const FieldSetter* setter = type->FindField(key);
                // The line of the field after its component's type, searched for only when reporting.
                auto line = [&, &key = key] {
                    const size_t typeAt = text.find("\"" + typeName + "\"");
                    return LineOf(text, "\"" + key + "\"", typeAt == std::string::npos ? 0 : typeAt);
                };
                if (!setter) {
                    error = {file, line(), "component \"" + typeName + "\" has no field \"" + key + "\""};
                    return false;
                }
                // A value read once is checked by reading it; the others by setting them on a scratch copy.
                BoundField bound;
                const FieldPreparer* prepare = type->FindPreparer(key);
                bool ok = false;
                // The preparer reads the JSON once and leaves in `bound` a function that sets the
                // finished value on any component given to it later.
                if (prepare) {
                    ok = (*prepare)(value, bound, err);
                } else {
                    // Made at most once per component, and only if some field needs it. It is
                    // thrown away after the check.
                    if (!scratch) scratch = type->make();
                    ok = (*setter)(*scratch, value, check, err);
                }
                if (!ok) {
                    error = {file, line(), typeName + "." + key + ": " + err};
                    return false;
                }
                // On the direct path the value is set at once and `part.fields` stays empty;
                // BuildNode then copies the prototype and has no fields to apply.
                if (prototype) {
                    bound(*prototype, none);
                    continue;
                }
                // The written value is kept only where an instance reads it (a template holds thousands).
                std::shared_ptr<const JsonData> written;
                // An unbound field is read again by its setter for each instance, so it needs its
                // own copy of the value: the parsed document is gone once loading ends.
                if (!bound) written = std::make_shared<const JsonData>(JsonData{value});
                std::optional<float> number;
                if (value.is_number()) number = value.get<float>();
                part.fields.push_back({key, setter, std::move(written), std::move(bound), number});
            }
            if (!prototype && type->copy &&
                std::all_of(part.fields.begin(), part.fields.end(),
                            [](const TemplateNode::Field& f) { return static_cast<bool>(f.bound); })) {
                prototype = type->make();
                for (const TemplateNode::Field& f : part.fields) f.bound(*prototype, none);
            }
            part.prototype = std::move(prototype);
            out.components.push_back(std::move(part));
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) return fail("\"children\"", "\"children\" must be a list");
        out.children.reserve(j["children"].size());
        for (auto& c : j["children"]) {
            TemplateNode child;
            // The recursive call has already filled `error`, so it is only passed up.
            if (!ParseNode(c, file, text, child, error, depth + 1)) return false;
            out.children.push_back(std::move(child));
        }
    }
    return true;
}

// Registers a template from text in memory; `file` serves for messages. Later lookups of the name
// find it in the cache without touching the disk. An existing template of that name is destroyed,
// along with the validity of pointers to it.
const ObjectTemplate* Resources::AddTemplate(const std::string& name, const std::string& file, const std::string& text,
                                             LoadError* error) {
    LoadError local;
    // With exceptions turned off, bad input gives a discarded value that carries no position,
    // hence the error without a line.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        local = {file, 0, "not valid JSON"};
        if (error) *error = local;
        return nullptr;
    }
    auto tmpl = std::make_unique<ObjectTemplate>();
    tmpl->name = name;
    tmpl->file = file;
    if (!ParseNode(j, file, text, tmpl->root, local)) {
        if (error) *error = local;
        return nullptr;
    }
    // An unnamed root takes the last part of the template's name: "Prefab/Tree" gives "Tree".
    // Without a slash, rfind returns npos, and npos + 1 wraps to 0, which keeps the whole name.
    if (!tmpl->root.hasName) tmpl->root.name = name.substr(name.rfind('/') + 1);
    return (TemplateCache()[name] = std::move(tmpl)).get();
}

// Returns null and fills `error` on failure. Failures are not cached, so a later call reads the
// file again.
const ObjectTemplate* Resources::Template(const std::string& name, LoadError* error) {
    auto& cache = TemplateCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    const std::string file = TemplateFile(name);
    // Json puts the root in front itself, so it is cut off here with its slash. For the root
    // "/g/assets" (9 characters), cutting 10 from "/g/assets/templates/Box.json" leaves
    // "templates/Box.json".
    const std::string relative = file.substr(root().size() + 1);
    LoadError local;
    nlohmann::json document;
    std::string text;
    if (!Json(relative, document, &local, &text)) {
        if (error) *error = local;
        return nullptr;
    }
    auto tmpl = std::make_unique<ObjectTemplate>();
    tmpl->name = name;
    tmpl->file = file;
    std::vector<std::string>& reading = Reading().names;
    // The name must be listed while its nodes are parsed, and removed before either return, or the
    // next use of this template would look like a cycle.
    reading.push_back(name);
    const bool parsed = ParseNode(document, file, text, tmpl->root, local);
    reading.pop_back();
    if (!parsed) {
        if (error) *error = local;
        return nullptr;
    }
    if (!tmpl->root.hasName) tmpl->root.name = name.substr(name.rfind('/') + 1);
    // Stored only after the whole tree has parsed, so a half-read template never enters the cache.
    return (cache[name] = std::move(tmpl)).get();
}

// ---- instantiation ----

namespace {
// Bound fields were checked while parsing and cannot report an error here. A field that fails is
// noted in `errors` and the remaining ones are still applied.
void ApplyFields(Component& c, const TemplateNode::Component& part, FieldContext& ctx,
                 std::vector<std::string>& errors) {
    std::string err;
    for (const TemplateNode::Field& field : part.fields) {
        if (field.bound)
            field.bound(c, ctx);
        else if (!(*field.setter)(c, field.value->json, ctx, err))
            errors.push_back(part.type->name + "." + field.name + ": " + err);
    }
}

// Copies only what the node wrote. An instance that gives just a position keeps the inner
// template's name, rotation, scale and the rest.
void ApplyPlacement(GameObject* o, const TemplateNode& node) {
    if (node.hasName) o->name = node.name;
    if (node.hasTag) o->tag = node.tag;
    if (node.hasLayer) o->layer = node.layer;
    if (node.hasPosition) o->SetLocalPosition(node.position);
    if (node.hasRotation) o->SetLocalRotation(node.rotation);
    if (node.hasScale) o->SetLocalScale(node.scale);
    if (node.hasActive) o->SetActive(node.active);
}
}  // namespace

// Builds one node and its subtree, returning null only when a named template cannot be loaded. The
// result is unfinished: the caller still has to run the pending work and call FinishCreation on
// the root.
GameObject* BuildNode(World& world, const TemplateNode& node, GameObject* parent, FieldContext& ctx,
                      std::vector<std::string>& errors) {
    GameObject* o = nullptr;
    if (!node.templateName.empty()) {
        LoadError err;
        const ObjectTemplate* inner = Resources::Template(node.templateName, &err);
        if (!inner) {
            errors.push_back(err.ToString());
            return nullptr;
        }
        // The inner template resolves its own relative paths against its own root.
        FieldContext innerCtx{nullptr, ctx.pending};
        o = BuildNode(world, inner->root, parent, innerCtx, errors);
        if (!o) return nullptr;
        // Applied after the inner build so that the outer node's values win over the inner
        // template's.
        ApplyPlacement(o, node);
        FieldContext overrideCtx{o, ctx.pending};
        for (auto& part : node.components) {
            Component* target = nullptr;
            // Overrides go to the first component of the same type; if the instance has none, a
            // new one is added.
            for (auto& c : o->components())
                if (part.type->name == c->TypeName()) {
                    target = c.get();
                    break;
                }
            if (!target) target = o->Attach(part.type->make());
            ApplyFields(*target, part, overrideCtx, errors);
        }
    } else {
        // Creation is deferred so that hooks run only when the tree is complete, placed and its
        // references resolved.
        o = world.CreateObjectDeferred(node.name, parent, node.tag, node.components.size());
        o->layer = node.layer;
        o->SetLocalPlacement(node.position, node.rotation, node.scale);
        if (!node.active) o->SetActive(false);
        // The first object built under an empty context becomes the root that paths resolve
        // against. It is set before the components because their fields may need it.
        if (!ctx.root) ctx.root = o;
        for (auto& part : node.components) {
            if (part.prototype) {
                o->Attach(part.type->copy(*part.prototype));
                continue;
            }
            Component* c = o->Attach(part.type->make());
            ApplyFields(*c, part, ctx, errors);
        }
    }
    // If this node was itself a template instance at the top, `ctx.root` is still null and the
    // instance serves as root. Otherwise children added to an instance resolve against the outer
    // template's root, not the inner one's.
    FieldContext childCtx{ctx.root ? ctx.root : o, ctx.pending};
    // A child that fails is left out with its error noted, and its siblings are still built.
    for (auto& child : node.children) BuildNode(world, child, o, childCtx, errors);
    return o;
}

namespace {
// Builds the tree, lets `place` move its root, then resolves references and runs the creation hooks.
template <class Place>
GameObject* InstantiateWith(const ObjectTemplate& tmpl, GameObject* parent, Place&& place) {
    World& world = parent ? parent->world() : World::current();
    std::vector<std::function<void()>> pending;
    FieldContext ctx{nullptr, &pending};
    std::vector<std::string> errors;
    GameObject* o = BuildNode(world, tmpl.root, parent, ctx, errors);
    // Field and child errors are logged without giving up the object; only a root that could not
    // be built makes the call return null.
    for (auto& e : errors) Log::Write(tmpl.file + ": " + e);
    if (!o) return nullptr;
    place(*o);
    // Runs after the whole tree exists, so a reference can reach an object built later than the
    // one holding it.
    for (auto& resolve : pending) resolve();
    world.FinishCreation(o);
    return o;
}
}  // namespace

// Keeps the placement written in the template.
GameObject* Instantiate(const ObjectTemplate& tmpl, GameObject* parent) {
    return InstantiateWith(tmpl, parent, [](GameObject&) {});
}

GameObject* InstantiateAt(const ObjectTemplate& tmpl, GameObject* parent, Vec3 position) {
    // Placed before the creation hooks, so bodies are made where they belong.
    return InstantiateWith(tmpl, parent, [&](GameObject& o) { o.SetPosition(position); });
}

// Position and rotation replace those of the template's root before references and hooks run,
// while its scale stays as written.
GameObject* Instantiate(const ObjectTemplate& tmpl, Vec3 position, float rotation, GameObject* parent) {
    return InstantiateWith(tmpl, parent, [&](GameObject& o) {
        o.SetPosition(position);
        o.SetRotation(rotation);
    });
}

}  // namespace engine
