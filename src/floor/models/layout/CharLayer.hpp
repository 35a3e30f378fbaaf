#pragma once
// The layer of one customer: a layer of its own type, so that a column can
// tell its customers from its racks. The spawner places and animates it;
// the close-up moves it.

#include "scene/models/layout/BaseLayer.hpp"

namespace korvelo::floor {

class CharLayer : public scene::BaseLayer {
public:
    using BaseLayer::BaseLayer;
};

}  // namespace korvelo::floor
