#pragma once
// By-name access to the properties of native display nodes, for the kit's
// wrappers that stand in for what they wrap (layout groups, text control).
//
// The node's own properties (x, y, alpha, visible, name, width, height,
// scaleX, scaleY, rotation in degrees, mouseEnabled, mouseChildren) are
// read and written through the node; any other name lives in the node's
// dynamic properties. Operations are function values kept there.

#include <string_view>

#include "runtime/Value.hpp"
#include "runtime/display/DisplayObject.hpp"

namespace korvelo::props {

[[nodiscard]] bool has(const rt::DisplayObject& o, std::string_view name);
/// Missing when the node has no such property.
[[nodiscard]] rt::Value get(rt::DisplayObject& o, std::string_view name);
/// False when the value does not fit the property (nothing written).
bool set(rt::DisplayObject& o, std::string_view name, const rt::Value& v);
/// Removes a dynamic property; built-in ones stay. True when removed.
bool remove(rt::DisplayObject& o, std::string_view name);
/// Calls a function-valued dynamic property; missing when there is none.
rt::Value call(rt::DisplayObject& o, std::string_view name, const std::vector<rt::Value>& args);

}  // namespace korvelo::props
