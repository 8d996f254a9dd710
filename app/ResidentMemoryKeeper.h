#pragma once
#include "engine/Runtime.h"

#include <cstddef>
#include <functional>

namespace app {

// Hands memory back (see ResidentMemory) at the moments the window game's
// memory has grown in a burst: a scene's first frames upload its meshes and
// compile the driver's shader variants, a change of render quality builds
// programs again, and then memory stays nearly flat.
//
// Every frame it looks at the resident set. Grown by GrowthBytes since the
// last release, the heap and the shader compiler's code are released (every
// library's code at the first such release after a scene load, unless a
// release since has dropped it). The step is
// larger than what a frame touches again after a release, or every look
// would release. Once a scene has settled (SettleFrames after its load,
// and at start), every library's code is released too: most of what a load
// ran (reading the level, building meshes and colliders, opening the sound
// and network libraries) does not run again until the next load, and the
// few MB a frame needs come straight back. Not at every release: that would
// fault those few MB back in every time.
class ResidentMemoryKeeper : public engine::FramePoller {
public:
    static constexpr size_t GrowthBytes = size_t{6} << 20;
    static constexpr int SettleFrames = 30;

    struct Hooks {
        std::function<size_t()> Resident;
        // true: every library's code, false: the compiler's only.
        std::function<void(bool isAllCode)> Release;
        // Scene loads so far.
        std::function<int()> SceneLoads;
    };

    explicit ResidentMemoryKeeper(Hooks hooks);
    void PollFrame() override;
    // Releases everything now and starts counting growth from what is left.
    void ReleaseNow(bool isAllCode = true);
    int Releases() const { return releases_; }

private:
    Hooks hooks_;
    size_t base_ = 0;
    int loads_ = 0;
    int framesSinceLoad_ = 0;
    // Every library's code has gone since the last load.
    bool isLoadCodeReleased_ = false;
    int releases_ = 0;
};

} // namespace app
