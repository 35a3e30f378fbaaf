#pragma once
// The operations of a native display node, named so that components can be
// handled through them. Every display node of the runtime offers them, so
// the interfaces are the runtime's node type itself.

#include "runtime/display/DisplayObject.hpp"

namespace korvelo {
using IDisplayObject = rt::DisplayObject;
}  // namespace korvelo
