#pragma once
// The component registry: every component type registers its name and its template-set fields once, so
// templates and scenes written in JSON can build it and set `cooltime`, `POWER`, `LIFESPAN`… by name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/object.h"
#include "engine/template_ref.h"

namespace engine {

class JsonValue;  // a value as a template or scene writes it (engine/json_value.h, for engine code)

/// Collects object references to resolve once the whole tree they point into exists.
struct FieldContext {
    GameObject* root = nullptr;                             // the template instance's root (relative paths start here)
    std::vector<std::function<void()>>* pending = nullptr;  // null while only checking authored data
    /// Whether the values are only being checked (object references are not resolved).
    bool checking() const { return pending == nullptr; }
};

/// Finds an object by path: "/A/B" from the scene roots, "A/B" below `root`, "" is `root` itself.
GameObject* ResolvePath(World& world, GameObject* root, const std::string& path);

// Conversions from JSON to field values; false with `error` set when the value does not fit.
bool ReadValue(const JsonValue& j, float& out, FieldContext&, std::string& error);
bool ReadValue(const JsonValue& j, double& out, FieldContext&, std::string& error);
bool ReadValue(const JsonValue& j, int& out, FieldContext&, std::string& error);
bool ReadValue(const JsonValue& j, bool& out, FieldContext&, std::string& error);
bool ReadValue(const JsonValue& j, std::string& out, FieldContext&, std::string& error);
bool ReadValue(const JsonValue& j, Vec2& out, FieldContext&, std::string& error);
bool ReadValue(const JsonValue& j, Vec3& out, FieldContext&, std::string& error);
bool ReadValue(const JsonValue& j, Color& out, FieldContext&, std::string& error);
bool ReadValue(const JsonValue& j, Rect& out, FieldContext&, std::string& error);
bool ReadValue(const JsonValue& j, TemplateRef& out, FieldContext&, std::string& error);
/// Object references are resolved after the tree is built; a path that names nothing leaves the handle empty.
/// In a scene, a path that names nothing then is looked up once more after every creation hook has run, so
/// it can name an object that a creation hook built (a creation hook must not resize its own reference lists).
bool ReadValue(const JsonValue& j, Ref<GameObject>& out, FieldContext& ctx, std::string& error);
/// Reads an object path and, once references resolve, hands `assign` the object it names unless `isSet`.
bool ReadObjectPath(const JsonValue& j, FieldContext& ctx, std::string& error, std::function<bool()> isSet,
                    std::function<void(GameObject*)> assign);
/// A component reference is written as its object's path; it holds that object's component of the type.
template <class T>
requires std::is_base_of_v<Component, T>
bool ReadValue(const JsonValue& j, Ref<T>& out, FieldContext& ctx, std::string& error) {
    Ref<T>* target = &out;
    return ReadObjectPath(
        j, ctx, error, [target] { return static_cast<bool>(*target); },
        [target](GameObject* o) { *target = o ? o->GetComponent<T>() : nullptr; });
}
/// Reads a list: `resize` gets its length, then `readItem` each element in order; false with `error` when the
/// value is not a list or an element does not fit.
bool ReadList(const JsonValue& j, const std::function<void(size_t)>& resize,
              const std::function<bool(size_t, const JsonValue&)>& readItem, std::string& error);
template <class T>
bool ReadValue(const JsonValue& j, std::vector<T>& out, FieldContext& ctx, std::string& error) {
    // Sized first and read in place: object references resolve later through the elements' addresses.
    return ReadList(
        j,
        [&out](size_t size) {
            out.clear();
            out.resize(size);
        },
        [&](size_t i, const JsonValue& item) { return ReadValue(item, out[i], ctx, error); }, error);
}

/// Names for the values of an enumeration field.
using EnumNames = std::vector<std::pair<std::string, int>>;
/// Reads an enumeration value written by name or by number; false with `error` for any other value.
bool ReadEnum(const JsonValue& j, const EnumNames& names, int& out, std::string& error);

using FieldSetter = std::function<bool(Component&, const JsonValue&, FieldContext&, std::string& error)>;
/// A field value already read from JSON, applied to each new instance.
using BoundField = std::function<void(Component&, FieldContext&)>;
/// Reads a field's JSON once (when a template is loaded) into a BoundField; false with `error`.
using FieldPreparer = std::function<bool(const JsonValue&, BoundField& out, std::string& error)>;

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    /// A copy of an instance (set by TypeBuilder::Copyable); empty for types that must be made and set.
    std::function<std::unique_ptr<Component>(const Component&)> copy;
    std::map<std::string, FieldSetter> fields;
    /// Fields whose value can be read once per template; the others are read per instance.
    std::map<std::string, FieldPreparer> preparers;
    const ComponentType* base = nullptr;  // fields of the base type apply too
    /// Whether the type itself has been registered (an entry may exist first as another type's base).
    bool registered = false;
    /// The setter of a field of this type or its bases; null when there is none.
    const FieldSetter* FindField(const std::string& field) const;
    /// The once-per-template reader of a field of this type or its bases; null when it is read per instance.
    const FieldPreparer* FindPreparer(const std::string& field) const;
};

/// Object and component references resolve per instance, so their fields are read at every instantiation.
template <class V>
struct IsReferenceField : std::false_type {};
template <class R>
struct IsReferenceField<Ref<R>> : std::true_type {};
template <class R>
struct IsReferenceField<std::vector<Ref<R>>> : std::true_type {};
template <class V>
constexpr bool kReadPerInstance = IsReferenceField<V>::value;

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    /// A field read from JSON with ReadValue.
    template <class V, class C>
    TypeBuilder& Field(const std::string& name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        type_.fields[name] = [member](Component& c, const JsonValue& j, FieldContext& ctx, std::string& err) {
            return ReadValue(j, static_cast<C&>(static_cast<T&>(c)).*member, ctx, err);
        };
        if constexpr (!kReadPerInstance<V>)
            type_.preparers[name] = [member](const JsonValue& j, BoundField& out, std::string& err) {
                FieldContext check;
                V value{};
                if (!ReadValue(j, value, check, err)) return false;
                out = [member, value](Component& c, FieldContext&) {
                    static_cast<C&>(static_cast<T&>(c)).*member = value;
                };
                return true;
            };
        return *this;
    }
    /// An enumeration field, written in JSON by name or by number.
    template <class E, class C>
    TypeBuilder& Enum(const std::string& name, E C::*member, EnumNames names) {
        static_assert(std::is_base_of_v<C, T>);
        type_.fields[name] = [member, names](Component& c, const JsonValue& j, FieldContext&, std::string& err) {
            int value = 0;
            if (!ReadEnum(j, names, value, err)) return false;
            static_cast<C&>(static_cast<T&>(c)).*member = static_cast<E>(value);
            return true;
        };
        type_.preparers[name] = [member, names](const JsonValue& j, BoundField& out, std::string& err) {
            int value = 0;
            if (!ReadEnum(j, names, value, err)) return false;
            out = [member, value](Component& c, FieldContext&) {
                static_cast<C&>(static_cast<T&>(c)).*member = static_cast<E>(value);
            };
            return true;
        };
        return *this;
    }
    /// A field with its own reader.
    TypeBuilder& Custom(const std::string& name,
                        std::function<bool(T&, const JsonValue&, FieldContext&, std::string&)> read) {
        type_.fields[name] = [read](Component& c, const JsonValue& j, FieldContext& ctx, std::string& err) {
            return read(static_cast<T&>(c), j, ctx, err);
        };
        return *this;
    }
    /// Inherits the fields of base class B, whichever of the two is registered first; a base that is never
    /// registered is named by Registry::MissingBases.
    template <class B>
    TypeBuilder& Base();
    /// Instances may be copied from one made once with a template's values instead of being made and set one
    /// field at a time: for types whose construction does nothing but give their members their values.
    TypeBuilder& Copyable() {
        type_.copy = [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
        return *this;
    }

private:
    ComponentType& type_;
};

class Registry {
public:
    /// The game's one registry.
    static Registry& Get();

    template <class T>
    /// Registers component type T under `name`; its fields follow on the builder.
    TypeBuilder<T> Register(const std::string& name) {
        auto& type = types_[name];
        type.name = name;
        type.registered = true;
        if constexpr (!std::is_abstract_v<T>) type.make = [] { return std::make_unique<T>(); };
        return TypeBuilder<T>(type);
    }
    /// The type registered under `name`; null when none is.
    const ComponentType* Find(const std::string& name) const;
    /// Every registered type name, sorted.
    std::vector<std::string> Names() const;
    /// One line for every registered type whose base was never registered: `component "Cat" has the base
    /// "Enemy", which is not registered`. Empty when every base is there.
    std::vector<std::string> MissingBases() const;

private:
    template <class T>
    friend class TypeBuilder;
    /// The entry of `name`, made unregistered when there is none yet (its address never changes).
    ComponentType& Entry(const std::string& name) { return types_[name]; }

    std::map<std::string, ComponentType> types_;
};

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base class of T");
    ComponentType& base = Registry::Get().Entry(B::kTypeName);
    base.name = B::kTypeName;
    type_.base = &base;
    return *this;
}

/// Registers the engine's own components (colliders, bodies, renderers, camera, animation, audio).
void RegisterEngineComponents();

}  // namespace engine
