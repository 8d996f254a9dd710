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
    }
    if (++framesSinceLoad_ == SettleFrames)
        ReleaseNow(true);
    else if (hooks_.Resident() >= base_ + GrowthBytes)
        ReleaseNow(false);
}

void ResidentMemoryKeeper::ReleaseNow(bool isAllCode)
{
    hooks_.Release(isAllCode);
    ++releases_;
    base_ = hooks_.Resident();
}

} // namespace app
