#pragma once

namespace engine {

// Collision layers (Bullet collision groups). Which layers touch is set on the
// world with PhysicsWorld::SetLayersCollide; by default everything collides
// except buses and passengers, so walking passengers never shove a bus and a
// bus never mows down a queue. Trigger volumes report every layer regardless.
struct PhysicsLayer {
    static constexpr int Default = 0;
    static constexpr int Vehicle = 1;
    static constexpr int Passenger = 2;
    static constexpr int Ground = 3;
    static constexpr int Count = 16;
};

} // namespace engine
