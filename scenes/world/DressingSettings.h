#pragma once
#include <cstdint>

namespace world {

// How much scenery a mode scatters over the terrain; where it goes comes from the seed.
struct DressingSettings {
    uint32_t Seed = 1;
    int Trees = 0;
    int Bushes = 0;
    int Fences = 0;
    int Rocks = 0;
    int Pines = 0;
    int SnowBanks = 0;
};

} // namespace world
