#pragma once
// What a tween can animate: a target handle and the named properties of
// target types.
//
// A target is any object held by a std::shared_ptr. The tween keeps only a
// weak handle: once the object is gone, its tweens are dropped silently at
// their next step. `TweenTarget::untracked` names an object that outlives its
// tweens (a static, a singleton) without a lifetime handle.
//
// Properties are getter/setter pairs registered by name for a class. A tween
// of an object finds them by the object's dynamic class first, then by the
// class it was handed over as, and, for event dispatchers (display objects
// and most game objects), by any registered base class, so registering "x"
// on a base class serves every class derived from it. A getter that returns
// bool makes a Boolean property: it takes its start value when the tween is
// rendered and its end value when the tween completes.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "runtime/Events.hpp"

namespace rt {

class TweenTarget {
public:
    TweenTarget() = default;
    /// A target whose lifetime the tween follows.
    template <class T>
    TweenTarget(const std::shared_ptr<T>& object) : life_(std::shared_ptr<const void>(object)), tracked_(true) {
        setPointer(object.get());
    }
    /// A target that outlives its tweens.
    template <class T>
    static TweenTarget untracked(T* object) {
        TweenTarget t;
        t.setPointer(object);
        return t;
    }

    /// Identity of the object (its most-derived address); null for no target.
    [[nodiscard]] const void* key() const { return key_; }
    /// Tracked and gone.
    [[nodiscard]] bool expired() const { return tracked_ && life_.expired(); }
    [[nodiscard]] bool valid() const { return key_ != nullptr && !expired(); }
    /// The object as an event dispatcher (display objects and most game
    /// objects), or null.
    [[nodiscard]] EventDispatcher* dispatcher() const { return expired() ? nullptr : dispatcher_; }
    /// Name of the object's class, for messages.
    [[nodiscard]] const char* typeName() const { return dynamicType_ ? dynamicType_->name() : "none"; }

private:
    friend class TweenProperties;
    template <class T>
    void setPointer(T* object) {
        using U = std::remove_cv_t<T>;
        if (!object) return;
        U* p = const_cast<U*>(object);
        static_ = p;
        staticType_ = &typeid(U);
        if constexpr (std::is_polymorphic_v<U>) {
            mostDerived_ = dynamic_cast<void*>(p);
            dynamicType_ = &typeid(*p);
        } else {
            mostDerived_ = p;
            dynamicType_ = staticType_;
        }
        if constexpr (std::is_base_of_v<EventDispatcher, U>) dispatcher_ = static_cast<EventDispatcher*>(p);
        key_ = mostDerived_;
    }

    void* static_ = nullptr;
    void* mostDerived_ = nullptr;
    const std::type_info* staticType_ = nullptr;
    const std::type_info* dynamicType_ = nullptr;
    EventDispatcher* dispatcher_ = nullptr;
    const void* key_ = nullptr;
    std::weak_ptr<const void> life_;
    bool tracked_ = false;
};

/// One registered property of a class. `self` is the object as the class it
/// was registered for.
struct PropertyAccessor {
    std::string name;
    std::function<double(const void* self)> get;
    std::function<void(void* self, double value)> set;
    bool boolean = false;
};

/// A property found on one target.
struct BoundProperty {
    const PropertyAccessor* accessor = nullptr;
    void* self = nullptr;
    explicit operator bool() const { return accessor != nullptr; }
    [[nodiscard]] double get() const { return accessor->get(self); }
    void set(double v) const { accessor->set(self, v); }
};

class TweenProperties {
public:
    /// Registers (or replaces) a property of class T. `get` takes a const T&
    /// and returns a number or bool; `set` takes a T& and the value.
    template <class T, class Get, class Set>
    static void define(std::string_view name, Get get, Set set) {
        using R = std::decay_t<std::invoke_result_t<Get, const T&>>;
        PropertyAccessor a;
        a.name = std::string(name);
        a.boolean = std::is_same_v<R, bool>;
        a.get = [get](const void* self) -> double {
            return static_cast<double>(std::invoke(get, *static_cast<const T*>(self)));
        };
        a.set = [set](void* self, double v) {
            if constexpr (std::is_same_v<R, bool>)
                std::invoke(set, *static_cast<T*>(self), v != 0.0);
            else
                std::invoke(set, *static_cast<T*>(self), static_cast<R>(v));
        };
        add(typeid(T), castFor<T>(), std::move(a));
    }

    /// Registers a numeric or bool data member of T as a property.
    template <class T, class M>
        requires std::is_arithmetic_v<M>
    static void define(std::string_view name, M T::*member) {
        define<T>(
            name, [member](const T& o) { return o.*member; }, [member](T& o, M v) { o.*member = v; });
    }

    /// The property `name` of a target, or an empty result.
    [[nodiscard]] static BoundProperty find(const TweenTarget& target, std::string_view name);
    /// Registers the runtime's own properties and plugins on first use.
    static void ensureBuiltins();

private:
    using Caster = void* (*)(EventDispatcher*);
    template <class T>
    static Caster castFor() {
        if constexpr (std::is_base_of_v<EventDispatcher, T>)
            return [](EventDispatcher* d) -> void* { return dynamic_cast<T*>(d); };
        else
            return nullptr;
    }
    static void add(const std::type_info& type, Caster caster, PropertyAccessor accessor);
};

/// Registers the tween properties and plugins of display objects (called
/// once, before the registry is first used).
void registerDisplayTweens();

}  // namespace rt
