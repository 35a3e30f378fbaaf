#pragma once
// A native display node that takes the pointer (mouseEnabled, tab order,
// focus rectangle, double clicks). Every runtime node offers these.

#include "kit/interfaces/display/IDisplayObject.hpp"

namespace korvelo {
using IInteractiveObject = rt::DisplayObject;
}  // namespace korvelo
