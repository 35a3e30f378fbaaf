/*
 * Keeps one process-wide table of classes with their named tween accessors, and resolves a target
 * and a name to an accessor plus the object pointer it expects. The define templates feed add(),
 * and find() searches the same table. Both load the built-in properties first.
 */
#include "runtime/tween/TweenProperties.hpp"

#include <memory>
#include <typeindex>

namespace rt {

namespace {

struct ClassEntry {
    std::type_index type;
    void* (*caster)(EventDispatcher*);
    // Held by pointer so that accessor addresses handed out in a BoundProperty survive growth of
    // either vector.
    std::vector<std::unique_ptr<PropertyAccessor>> properties;

    const PropertyAccessor* property(std::string_view name) const {
        for (const auto& p : properties)
            if (p->name == name) return p.get();
        return nullptr;
    }
};

std::vector<ClassEntry>& classes() {
    static std::vector<ClassEntry> entries;
    return entries;
}

}  // namespace

void TweenProperties::ensureBuiltins() {
    static bool done = false;
    if (done) return;
    // Set before the call: registrations go through add(), which comes back here and would
    // otherwise recurse without end.
    done = true;
    registerDisplayTweens();
}

void TweenProperties::add(const std::type_info& type, Caster caster, PropertyAccessor accessor) {
    ensureBuiltins();
    auto& all = classes();
    ClassEntry* entry = nullptr;
    for (auto& c : all)
        if (c.type == std::type_index(type)) entry = &c;
    if (!entry) {
        all.push_back(ClassEntry{std::type_index(type), caster, {}});
        entry = &all.back();
    }
    for (auto& p : entry->properties)
        if (p->name == accessor.name) {
            *p = std::move(accessor);  // replaced in place: bound tweens keep a valid accessor
            return;
        }
    entry->properties.push_back(std::make_unique<PropertyAccessor>(std::move(accessor)));
}

BoundProperty TweenProperties::find(const TweenTarget& target, std::string_view name) {
    ensureBuiltins();
    if (!target.key_) return {};
    const auto& all = classes();
    for (const auto& c : all)
        if (c.type == std::type_index(*target.dynamicType_))
            if (auto* p = c.property(name)) return {p, target.mostDerived_};
    if (target.staticType_ != target.dynamicType_)
        for (const auto& c : all)
            if (c.type == std::type_index(*target.staticType_))
                if (auto* p = c.property(name)) return {p, target.static_};
    // Registered bases come last, latest class entry first. The caster returns null when the
    // object is not of that class; otherwise it adjusts the pointer to the class the accessor
    // casts back to.
    if (target.dispatcher_)
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (!it->caster) continue;
            auto* p = it->property(name);
            if (!p) continue;
            if (void* self = it->caster(target.dispatcher_)) return {p, self};
        }
    return {};
}

}  // namespace rt
