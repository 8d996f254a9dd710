#include "app/ResidentMemoryKeeper.h"


namespace app {

ResidentMemoryKeeper::ResidentMemoryKeeper(Hooks hooks) : hooks_(std::move(hooks))
{
    base_ = hooks_.Resident();
    loads_ = hooks_.SceneLoads();
}

void ResidentMemoryKeeper::PollFrame()
{
    const int loads = hooks_.SceneLoads();
    if (loads != loads_) {
        loads_ = loads;
        framesSinceLoad_ = 0;
        isLoadCodeReleased_ = false;
    }
    if (++framesSinceLoad_ == SettleFrames)
        ReleaseNow(true);
    else if (hooks_.Resident() >= base_ + GrowthBytes) {
        // The first burst after a load: the load's own code (reading the
        // level, building its meshes and colliders) has run its course, and
        // the scene's first frames compile on top of what it left.
        ReleaseNow(!isLoadCodeReleased_);
    }
}

void ResidentMemoryKeeper::ReleaseNow(bool isAllCode)
{
    hooks_.Release(isAllCode);
    isLoadCodeReleased_ = isLoadCodeReleased_ || isAllCode;
    ++releases_;
    base_ = hooks_.Resident();
}

} // namespace app
