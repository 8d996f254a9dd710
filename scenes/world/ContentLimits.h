#pragma once
#include <cstddef>

namespace world {

// The bounds every map and level file is held to before anything is built
// from it. They sit far above what the shipped data uses and low enough that
// no file inside them can make the game allocate more than a few hundred
// megabytes or spend more than a few seconds building its world.
struct ContentLimits {
    // Reading and parsing.
    static constexpr size_t MAX_FILE_BYTES = 4u << 20;
    static constexpr int MAX_DEPTH = 32;
    static constexpr size_t MAX_VALUES = 500000;
    static constexpr size_t MAX_TEXT_LENGTH = 200;
    // Longest quoted value in a message, so a huge value never fills a log.
    static constexpr size_t MAX_QUOTE_LENGTH = 80;

    // Space. Any coordinate is first held to this, then to the map's own size.
    static constexpr double MAX_COORDINATE = 100000.0;
    static constexpr double MIN_MAP_SIDE = 50.0;
    static constexpr double MAX_MAP_SIDE = 8000.0;
    static constexpr double MAX_HEADING = 360.0;
    static constexpr double MAX_HEIGHT = 500.0;

    // Roads: every metre of road costs ground flattening, meshes and scatter tests.
    static constexpr int MAX_ROADS = 200;
    static constexpr int MAX_ROAD_POINTS = 1000;
    static constexpr double MAX_ROAD_METRES = 100000.0;

    // What a map may ask to be built.
    static constexpr int MAX_BRIDGES = 100;
    static constexpr int MAX_WATER = 200;
    static constexpr int MAX_BLOCKS = 2000;
    static constexpr int MAX_COLOURS = 64;
    static constexpr int MAX_DRESSING_OF_A_KIND = 5000;
    static constexpr int MAX_DRESSING = 10000;
    static constexpr int MAX_BUILDINGS = 10000;
    static constexpr int MAX_LAMPS = 10000;
    static constexpr int MAX_PARK_TREES = 10000;

    // Per level.
    static constexpr int MAX_LEVEL_WATER = 20;
    static constexpr int MAX_GATES = 20;
    static constexpr int MAX_ROUTE_POINTS = 1000;
    static constexpr int MAX_LEVEL_TIME = 7200;
    static constexpr int MAX_LEVEL_REWARD = 100000;
};

} // namespace world
