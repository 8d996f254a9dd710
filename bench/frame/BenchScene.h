#pragma once

namespace engine {
class Runtime;
}

namespace bench {

// A town of about 100k triangles built from the engine's components, as a
// level would be: hilly terrain with grass, rock and snow layers, a ring
// road, blocks of buildings, trees, a lake, parked buses with headlights,
// street lamps, snowfall and a driving interface on top.
class BenchScene {
public:
    // Returns the triangle count of the meshes and terrain placed.
    static long long Build(engine::Runtime& runtime);
};

} // namespace bench
