#pragma once
// The three walkthroughs of the store's stock program, each a clip class
// (its stops) and a pop-up class on its symbol of the clip pack.
//
//   MagazaStokArama             searching the store's own stock; frame 157
//                               stops and raises "MiniCheckParams", and the
//                               pop-up picks the ending: "result_true" when the
//                               first parameter is true, else "result_false"
//                               (an empty or missing list too). Both endings
//                               close at a stop without hand cursor (190, 229)
//                               that only raises the end.
//   DigerMagazaStokArama        searching the other stores' stock.
//   DigerMagazaStokRezervasyon  reserving stock in another store.
// The last stop of the two others plays on and raises the end: their clips
// keep playing behind the closing pop-up. Both ignore their parameters.

#include <array>

#include "minigames/WalkthroughClip.hpp"

namespace korvelo::minigames {

class MagazaStokArama : public WalkthroughClip {
public:
    static constexpr int CHECK_FRAME = 157;
    static constexpr const char* CHECK_PARAMS = "MiniCheckParams";
    static constexpr std::array<Stop, 8> STOPS{{
        {1, "_here"},
        {9, "_here2"},
        {89, "_here3"},
        {99, "_here4"},
        {117, "_here5"},
        {147, "_here6"},
        {190, "_here7", OnClick::End, false},
        {229, "_here8", OnClick::End, false},
    }};

protected:
    MagazaStokArama();
};

class DigerMagazaStokArama : public WalkthroughClip {
public:
    static constexpr std::array<Stop, 5> STOPS{{
        {1, "_here"},
        {15, "_here1"},
        {32, "_here2"},
        {73, "_here3"},
        {102, "_here4", OnClick::PlayOnAndEnd},
    }};

protected:
    DigerMagazaStokArama() : WalkthroughClip(STOPS) {}
};

class DigerMagazaStokRezervasyon : public WalkthroughClip {
public:
    static constexpr std::array<Stop, 11> STOPS{{
        {1, "_here"},
        {15, "_here1"},
        {31, "_here2"},
        {41, "_here3"},
        {97, "_here4"},
        {116, "_here5"},
        {125, "_here6"},
        {133, "_here7"},
        {249, "_here8"},
        {259, "_here9"},
        {271, "_here10", OnClick::PlayOnAndEnd},
    }};

protected:
    DigerMagazaStokRezervasyon() : WalkthroughClip(STOPS) {}
};

class MagazaStokAramaModal : public MagazaStokArama {
public:
    static constexpr const char* SYMBOL = "MagazaStokArama";
    static constexpr const char* RESULT_TRUE = "result_true";
    static constexpr const char* RESULT_FALSE = "result_false";
    MagazaStokAramaModal();
};

class DigerMagazaStokAramaModal : public DigerMagazaStokArama {
public:
    static constexpr const char* SYMBOL = "DigerMagazaStokArama";
};

class DigerMagazaStokRezervasyonModal : public DigerMagazaStokRezervasyon {
public:
    static constexpr const char* SYMBOL = "DigerMagazaStokRezervasyon";
};

}  // namespace korvelo::minigames
