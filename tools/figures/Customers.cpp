#include "Figures.hpp"

namespace figures {

const std::vector<Customer>& customers() {
    // Three women and three men, each with two outfits (the skins
    // "Clothing1" and "Clothing2").
    static const std::vector<Customer> list = {
        // A young woman with long brown hair: coral tee and jeans, or a teal
        // long-sleeved top and black trousers.
        {true, 1, 194, 0xF3D2B8, 0x6B4226, HairStyle::LongStraight, 0xC25A5A, false, false, 0xFFC857,
         {{0xFF6F59, false, Neck::Round, 0x3E6FA8, Bottom::Trousers, 0, 0xF2F2F2},
          {0x1F7A8C, true, Neck::Round, 0x2E2E38, Bottom::Trousers, 0, 0x8A4B2A}}},
        // A woman with a black curly puff: mustard cardigan and a green skirt
        // with dark tights, or a purple blouse and a grey skirt.
        {true, 2, 188, 0x8D5A3B, 0x1E1A1A, HairStyle::CurlyPuff, 0x7A3036, false, false, 0x9CC3E6,
         {{0xE0A526, true, Neck::Round, 0x2F6B45, Bottom::Skirt, 0x3A3030, 0x2B2D42},
          {0x8E5BB0, false, Neck::Collar, 0x7A7F8C, Bottom::Skirt, 0, 0x5A2E1E}}},
        // An older woman with a grey bob: burgundy top and beige trousers, or
        // navy and brown.
        {true, 3, 186, 0xE0B48F, 0xB8B8BC, HairStyle::Bob, 0xA8505A, false, false, 0xFF6F59,
         {{0x9E2A3A, true, Neck::Collar, 0xCDB891, Bottom::Trousers, 0, 0x4A3A30},
          {0x2C3E70, true, Neck::Round, 0x7A5A3E, Bottom::Trousers, 0, 0x2B2B2B}}},
        // A young man with a quiff: red hoodie and jeans, or a green tee and
        // khaki shorts.
        {false, 1, 204, 0xD9A77E, 0x3B2A20, HairStyle::Quiff, 0x9A5A4A, false, false, 0x4C9A5A,
         {{0xC8393B, true, Neck::Hood, 0x35507F, Bottom::Trousers, 0, 0xEDEDED},
          {0x4C9A5A, false, Neck::Round, 0xB59E6C, Bottom::Shorts, 0, 0x3C3C3C}}},
        // A bearded man with a buzz cut: light blue shirt and navy chinos, or
        // a white polo and grey trousers.
        {false, 2, 208, 0x6B4029, 0x151515, HairStyle::Buzz, 0x5A2E26, true, false, 0xE0A526,
         {{0x9CC3E6, true, Neck::Collar, 0x253352, Bottom::Trousers, 0, 0x3B2A20},
          {0xEDEDE8, false, Neck::Collar, 0x6E6E73, Bottom::Trousers, 0, 0x1E1E1E}}},
        // An older man with glasses and receding grey hair: brown sweater and
        // beige trousers, or an olive jacket and dark trousers.
        {false, 3, 200, 0xF0C8A8, 0xA9A9AD, HairStyle::Receding, 0xA8605A, false, true, 0x8E5BB0,
         {{0x8A5A3C, true, Neck::Round, 0xC9B48E, Bottom::Trousers, 0, 0x3A2C22},
          {0x6B7046, true, Neck::Collar, 0x2F3136, Bottom::Trousers, 0, 0x1C1C1C}}},
    };
    return list;
}

Body::Body(const Customer& c) : H(c.height) {
    const bool f = c.female;
    hipY = -0.52 * H;
    shoulderY = -0.29 * H;
    neckY = -0.31 * H;
    shoulderX = (f ? 0.082 : 0.098) * H;
    waistX = (f ? 0.056 : 0.07) * H;
    hipX = (f ? 0.08 : 0.072) * H;
    hipJointX = (f ? 0.042 : 0.04) * H;
    upperArm = 0.165 * H;
    foreArm = 0.16 * H;
    thigh = 0.235 * H;
    shin = 0.235 * H;
    armW = (f ? 0.066 : 0.076) * H;
    elbowW = (f ? 0.056 : 0.064) * H;
    wristW = (f ? 0.044 : 0.05) * H;
    thighW = (f ? 0.106 : 0.108) * H;
    kneeW = (f ? 0.074 : 0.078) * H;
    ankleW = (f ? 0.052 : 0.056) * H;
    const double headH = H / 6.5;
    ry = headH / 2;
    rx = (f ? 0.39 : 0.41) * headH;
    headCY = -0.02 * H - ry;
}

}  // namespace figures
