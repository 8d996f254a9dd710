#pragma once
#include "engine/MathTypes.h"

#include <string>

namespace world {

// A stretch of a road carried over water on a deck, with ramps either side.
struct BridgeData {
    std::string Name;
    std::string Road;
    engine::Vec2 Center{0.0f};
    // Length of the level deck.
    float Length = 40.0f;
    // Deck height above the road's base height.
    float DeckHeight = 1.0f;
    float RampLength = 20.0f;
    bool HasRails = true;

    // Filled in by the loader: the road's index and the deck's middle in metres along it.
    int RoadIndex = -1;
    float Station = 0.0f;
};

} // namespace world
