#pragma once

namespace platform {

// Which clock the simulated ad network times its delays by. At the window it
// is the steady clock, as a person sees it. A headless run plays seconds of
// game in microseconds, so there the network follows a manual clock that the
// runner moves on to the game's real time every frame.
enum class AdTimeSource { Steady, Manual };

} // namespace platform
