#pragma once
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Collider;
class SceneObject;
struct LifeToken;

// Turns the exact overlaps of trigger volumes, which Bullet gives per pair
// of colliders, into what each listening object is told. A body made of
// several colliders (a bus with its seated passengers) is one thing to a
// trigger: the trigger's object hears once per step per body, the body's
// object once per step per trigger, and an object with colliders of its own
// once per step per trigger, however many of its colliders overlap. Enter
// comes with the first overlapping collider, leave when the last one stops.
class TriggerContacts {
public:
    enum class Event { Enter, Stay, Leave };

    struct Pair {
        Collider* Trigger = nullptr;
        Collider* Other = nullptr;
        bool operator==(const Pair& o) const { return Trigger == o.Trigger && Other == o.Other; }
    };

    // One listener's view of one trigger.
    struct Contact {
        Collider* Trigger = nullptr;
        // An overlapping collider of the other side: what the trigger's side
        // is given; the other sides are given the trigger.
        Collider* Other = nullptr;
        SceneObject* Listener = nullptr;
        std::weak_ptr<LifeToken> ListenerLife;
        // On the trigger's side, the body (or lone collider) it hears of;
        // null on the other sides.
        const void* About = nullptr;

        bool IsTriggerSide() const { return About != nullptr; }
        bool SameListening(const Contact& o) const
        {
            return Trigger == o.Trigger && Listener == o.Listener && About == o.About;
        }
    };

    // Takes this step's overlaps and returns what to tell, in delivery order:
    // enters and stays in the order of the overlaps, then the leaves.
    std::vector<std::pair<Event, Contact>> Update(std::vector<Pair> now);
    // A collider leaves the world: its pairs end silently, and a listener
    // that still overlaps through another collider keeps its contact.
    void Forget(const Collider& collider);
    // Bodies or parents changed: re-derives who listens, silently.
    void Rebuild() { contacts_ = Derive(pairs_); }
    bool IsEmpty() const { return pairs_.empty(); }

private:
    static std::vector<Contact> Derive(const std::vector<Pair>& pairs);

    std::vector<Pair> pairs_;         // as of the last update
    std::vector<Contact> contacts_;   // derived from pairs_
};

} // namespace engine
