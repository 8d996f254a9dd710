/*
 * Walks one passenger to a seat in the bus and then removes itself. ReadPath turns the object's
 * name into a list of points once; OnUpdate steers the body towards one point after another, and
 * past the last one counts the passenger as seated and calls TakeSeat. The passenger who completes
 * the count calls ActiveBusControls on the bus.
 */
#include "game/level/PassengerMove.h"

#include "engine/Runtime.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/anim/Animator.h"
#include "game/level/Gameplay.h"

#include <string>

namespace game {

void PassengerMove::OnFirstFrame()
{
    ReadPath();
}

void PassengerMove::ReadPath()
{
    // The paths belong to the bus: each character walks its own one to its own seat.
    struct PathOfName {
        const char* Passenger;
        const char* Path;
        int PassengerMove::*Count;
    };
    static const PathOfName kPaths[] = {
        {"Male1", "WayPoints1", &PassengerMove::numberOfWaypoints1},
        {"Male2", "WayPoints2", &PassengerMove::numberOfWaypoints2},
        {"Male3", "WayPoints3", &PassengerMove::numberOfWaypoints3},
        {"Female1", "WayPoints4", &PassengerMove::numberOfWaypoints2},
        {"Female2", "WayPoints5", &PassengerMove::numberOfWaypoints4},
    };
    Gameplay* bus = Gameplay::Instance.Get();
    for (const PathOfName& entry : kPaths) {
        // A name that is not in the table, or a missing bus or path, leaves the list empty, so the
        // passenger counts as seated on its first update.
        if (Owner().Name != entry.Passenger)
            continue;
        wayPointsObject = bus ? bus->Owner().FindChild(entry.Path) : nullptr;
        int count = wayPointsObject ? static_cast<int>(wayPointsObject->ChildCount()) : 0;
        this->*(entry.Count) = count;
        wayPoints.clear();
        for (int i = 0; i < count; ++i)
            wayPoints.push_back(&wayPointsObject->Child(static_cast<size_t>(i))->GetTransform());
        break;
    }
}

void PassengerMove::OnUpdate()
{
    engine::PhysicsBody* body = Owner().GetComponent<engine::PhysicsBody>();
    const int count = static_cast<int>(wayPoints.size());
    if (curWaypoint < count) {
        target = wayPoints[static_cast<size_t>(curWaypoint)]->Position();
        moveDirection = target - GetTransform().Position();
        velocity = body ? body->GetVelocity() : engine::Vec3(0.0f);
        // Closer than 1 unit counts as reached, and that frame keeps the body's present velocity.
        // Farther off, the length is at least 1, so normalize never divides by zero: an offset of
        // (3, 0, 4) at speed 1.5 gives (0.9, 0, 1.2).
        if (glm::length(moveDirection) < 1.0f) {
            ++curWaypoint;
            GetRuntime().Log().Write("Waypoint " + std::to_string(curWaypoint));
        } else {
            velocity = glm::normalize(moveDirection) * speed;
        }
    } else {
        velocity = engine::Vec3(0.0f);
        if (!IsSit) {
            // Counted before TakeSeat, which compares the counter with PassengersCount to find out
            // whether everyone is in.
            if (Gameplay* bus = Gameplay::Instance.Get())
                bus->PassengersSitCount += 1;
            IsSit = true;
            TakeSeat();
        }
    }
    if (body)
        body->SetVelocity(velocity);
    GetTransform().LookAt(target);
}

void PassengerMove::TakeSeat()
{
    if (auto* animator = Owner().GetComponent<engine::Animator>())
        animator->SetBool("Sit", true);
    // An empty path has no seat: the passenger counts as seated where it stands.
    if (curWaypoint >= 1 && curWaypoint <= static_cast<int>(wayPoints.size())) {
        // curWaypoint has moved one past the last point: after 4 points it is 4 and the seat is
        // wayPoints[3].
        engine::Transform* seat = wayPoints[static_cast<size_t>(curWaypoint - 1)];
        GetTransform().SetPosition(seat->Position());
        GetTransform().SetRotation(seat->Rotation());
        Owner().SetParent(&seat->Owner(), true);
    }
    Gameplay* bus = Gameplay::Instance.Get();
    if (bus && bus->PassengersSitCount == bus->PassengersCount)
        bus->ActiveBusControls();
    // Ends this behaviour only; the character itself stays in the scene.
    GetRuntime().Destroy(*this);
}

} // namespace game
