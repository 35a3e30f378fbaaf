/*
 * Reads and writes a display node's properties by name. Each lookup tries a fixed table of
 * built-in names first and turns to the node's dynamic properties only when the name is not there.
 * Calls are the exception: they go straight to the dynamic properties.
 */
#include "kit/ui/utils/PropertyAccess.hpp"

#include <array>
#include <functional>

#include "runtime/display/DisplayObject.hpp"

namespace korvelo::props {

namespace {

using rt::DisplayObject;
using rt::Value;

// One row of the table. The name is only a view, which is sound because the rows use string
// literals; set answers false, writing nothing, when the value has the wrong type.
struct Builtin {
    std::string_view name;
    std::function<Value(DisplayObject&)> get;
    std::function<bool(DisplayObject&, const Value&)> set;
};

// Leaves out untouched on false, so callers must check the result before they use it.
bool num(const Value& v, double& out) {
    if (!v.isNumber()) return false;
    out = v.asNumber();
    return true;
}

// Wraps a plain setter with the number check, so that f runs only with a real number.
template <class F>
std::function<bool(DisplayObject&, const Value&)> numberSetter(F f) {
    return [f](DisplayObject& o, const Value& v) {
        double d;
        if (!num(v, d)) return false;
        f(o, d);
        return true;
    };
}

// Built on the first call and constant from then on, so the row pointers that findBuiltin hands
// out stay valid.
const std::vector<Builtin>& builtins() {
    static const std::vector<Builtin> table = {
        {"x", [](DisplayObject& o) { return Value(o.x()); }, numberSetter([](DisplayObject& o, double d) { o.setX(d); })},
        {"y", [](DisplayObject& o) { return Value(o.y()); }, numberSetter([](DisplayObject& o, double d) { o.setY(d); })},
        {"alpha", [](DisplayObject& o) { return Value(o.alpha()); },
         numberSetter([](DisplayObject& o, double d) { o.setAlpha(d); })},
        {"width", [](DisplayObject& o) { return Value(o.width()); },
         numberSetter([](DisplayObject& o, double d) { o.setWidth(d); })},
        {"height", [](DisplayObject& o) { return Value(o.height()); },
         numberSetter([](DisplayObject& o, double d) { o.setHeight(d); })},
        {"scaleX", [](DisplayObject& o) { return Value(o.scaleX()); },
         numberSetter([](DisplayObject& o, double d) { o.setScaleX(d); })},
        {"scaleY", [](DisplayObject& o) { return Value(o.scaleY()); },
         numberSetter([](DisplayObject& o, double d) { o.setScaleY(d); })},
        {"rotation", [](DisplayObject& o) { return Value(o.rotationDegrees()); },
         numberSetter([](DisplayObject& o, double d) { o.setRotationDegrees(d); })},
        {"visible", [](DisplayObject& o) { return Value(o.visible()); },
         [](DisplayObject& o, const Value& v) {
             // No conversion is tried: a value that is not a boolean is refused and the node keeps
             // its state.
             if (!v.isBool()) return false;
             o.setVisible(v.asBool());
             return true;
         }},
        {"mouseEnabled", [](DisplayObject& o) { return Value(o.mouseEnabled()); },
         [](DisplayObject& o, const Value& v) {
             if (!v.isBool()) return false;
             o.setMouseEnabled(v.asBool());
             return true;
         }},
        {"name", [](DisplayObject& o) { return Value(o.name); },
         [](DisplayObject& o, const Value& v) {
             if (!v.isText()) return false;
             o.name = v.asText();
             return true;
         }},
    };
    return table;
}

const Builtin* findBuiltin(std::string_view name) {
    for (const auto& b : builtins())
        if (b.name == name) return &b;
    return nullptr;
}

}  // namespace

bool has(const DisplayObject& o, std::string_view name) {
    return findBuiltin(name) || const_cast<DisplayObject&>(o).props().has(name);
}

Value get(DisplayObject& o, std::string_view name) {
    // A built-in name wins over a dynamic property of the same name.
    if (const auto* b = findBuiltin(name)) return b->get(o);
    return o.props().get(name);
}

bool set(DisplayObject& o, std::string_view name, const Value& v) {
    // A refused value ends here with false. It must not fall through, or a wrongly typed "x" would
    // be stored as a dynamic property that get would never show.
    if (const auto* b = findBuiltin(name)) return b->set(o, v);
    o.props().set(name, v);
    return true;
}

bool remove(DisplayObject& o, std::string_view name) {
    // Built-in names belong to the node itself, so there is nothing to erase.
    if (findBuiltin(name)) return false;
    return o.props().erase(name);
}

Value call(DisplayObject& o, std::string_view name, const std::vector<Value>& args) {
    const Value& f = o.props().get(name);
    // A property that is absent or holds something other than a function gives missing, and
    // nothing is run.
    if (!f.isFunction()) return Value::missing();
    return f.call(args);
}

}  // namespace korvelo::props
