#pragma once
// The eighteen figure packs of the customers: three female and three male
// figures, each seen from the front, the back and the side. A holder names
// the pack's three files (skeleton, picture, atlas description) in the
// skeletal-animation runtime's formats, and the scale its view is drawn at.

#include "media/Resource.hpp"

namespace korvelo {

#define KORVELO_CHAR_PACK(Holder, Scale)                                                       \
    struct Holder {                                                                          \
        static constexpr double scale = Scale;                                               \
        static constexpr Resource skeletonJSON{"characters/" #Holder "/skeleton.json"};      \
        static constexpr Resource texture{"characters/" #Holder "/texture.png"};            \
        static constexpr Resource textureJSON{"characters/" #Holder "/atlas.json"};          \
    };

KORVELO_CHAR_PACK(FemaleFront_1, 2)
KORVELO_CHAR_PACK(FemaleBack_1, 1)
KORVELO_CHAR_PACK(FemaleSide_1, 1)
KORVELO_CHAR_PACK(FemaleFront_2, 2)
KORVELO_CHAR_PACK(FemaleBack_2, 1)
KORVELO_CHAR_PACK(FemaleSide_2, 1)
KORVELO_CHAR_PACK(FemaleFront_3, 2)
KORVELO_CHAR_PACK(FemaleBack_3, 1)
KORVELO_CHAR_PACK(FemaleSide_3, 1)
KORVELO_CHAR_PACK(MaleFront_1, 2)
KORVELO_CHAR_PACK(MaleBack_1, 1)
KORVELO_CHAR_PACK(MaleSide_1, 1)
KORVELO_CHAR_PACK(MaleFront_2, 2)
KORVELO_CHAR_PACK(MaleBack_2, 1)
KORVELO_CHAR_PACK(MaleSide_2, 1)
KORVELO_CHAR_PACK(MaleFront_3, 2)
KORVELO_CHAR_PACK(MaleBack_3, 1)
KORVELO_CHAR_PACK(MaleSide_3, 1)

#undef KORVELO_CHAR_PACK

}  // namespace korvelo
