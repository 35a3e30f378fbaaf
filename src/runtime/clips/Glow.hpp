#pragma once
// The glow filter drawn: a soft halo of the object's shape in the glow's
// colour behind its content (blur in pixels, strength multiplying the halo's
// opacity). The halo is rebuilt when the object's bounds or the glow change.

namespace rt {

/// Makes DisplayObject::setGlow draw (once per process is enough).
void installGlow();

}  // namespace rt
