#pragma once

namespace engine {

// What a tween does when a cycle ends: stop there, start the cycle again
// from its beginning, or play it backwards and forwards in turns.
enum class LoopType { None, Restart, PingPong };

} // namespace engine
