#pragma once
#include "engine/MathTypes.h"

#include <cstdint>
#include <vector>

// The ground both physics benchmarks stand on, so that the engine's world
// and the bare Bullet world hold exactly the same scene: a 1 km square of
// gentle hills on a 5 m grid, 8 m roads every 100 m both ways, houses in the
// blocks between the roads and eight trigger volumes along X.
class BenchGround {
public:
    struct Mesh {
        std::vector<engine::Vec3> Vertices;
        std::vector<uint32_t> Indices;
    };
    struct House {
        engine::Vec3 Position{0.0f};
        engine::Vec3 Size{0.0f};
    };

    static constexpr float Extent = 1000.0f;
    static constexpr float Cell = 5.0f;
    static constexpr int VolumeCount = 8;

    static float HillHeight(float x, float z);
    static Mesh Terrain();
    static Mesh Roads();
    // 64 houses (one a block), or a square number of them spread over the blocks.
    static std::vector<House> Houses(int count);
    static engine::Vec3 VolumePosition(int i);
    static engine::Vec3 VolumeSize() { return engine::Vec3(8, 3, 14); }
    // Where the bus starts, and where it is put back when it reaches the far end.
    static engine::Vec3 BusStart();
    static bool IsPastRoadEnd(const engine::Vec3& busPosition) { return busPosition.z > 440.0f; }
    // The steering law that keeps a bus on the road along X = 0 heading +Z.
    static float SteerToRoad(const engine::Vec3& position, const engine::Vec3& forward);
};
