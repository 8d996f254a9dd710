/*
 * Turns the collider pairs overlapping at a step into contacts, one for each object that should
 * hear of them, and compares these with the previous step's to produce enter, stay and leave
 * events. Update derives the new contacts, matches them through SameListening, then stores them as
 * the basis for the next call. Forget drops a collider's pairs between updates without producing
 * events.
 */
#include "engine/physics/TriggerContacts.h"

#include "engine/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"

#include <algorithm>

namespace engine {

namespace {

// What a trigger's object hears of: a body as a whole, or a collider with no body.
const void* AboutOf(const Collider& other)
{
    if (const PhysicsBody* body = other.AttachedBody())
        return body;
    return &other;
}

// The first pair to yield a given contact wins, so the order of the pairs decides which collider
// it carries.
void AddOnce(std::vector<TriggerContacts::Contact>& list, TriggerContacts::Contact contact)
{
    for (const auto& c : list)
        if (c.SameListening(contact))
            return;
    contact.ListenerLife = contact.Listener->Life();
    list.push_back(std::move(contact));
}

} // namespace

std::vector<TriggerContacts::Contact> TriggerContacts::Derive(const std::vector<Pair>& pairs)
{
    std::vector<Contact> out;
    for (const Pair& p : pairs) {
        SceneObject& triggerObject = p.Trigger->Owner();
        SceneObject& otherObject = p.Other->Owner();
        PhysicsBody* body = p.Other->AttachedBody();
        AddOnce(out, Contact{p.Trigger, p.Other, &triggerObject, {}, AboutOf(*p.Other)});
        // Skipped when both colliders sit on one object, which has already been added as the
        // trigger's side.
        if (&otherObject != &triggerObject)
            AddOnce(out, Contact{p.Trigger, p.Other, &otherObject, {}, nullptr});
        // For a collider on a child of the body's object, one pair gives three contacts: the
        // trigger's object, the child and the body's object.
        if (body && &body->Owner() != &otherObject && &body->Owner() != &triggerObject)
            AddOnce(out, Contact{p.Trigger, p.Other, &body->Owner(), {}, nullptr});
    }
    return out;
}

std::vector<std::pair<TriggerContacts::Event, TriggerContacts::Contact>> TriggerContacts::Update(std::vector<Pair> now)
{
    std::vector<Contact> next = Derive(now);
    std::vector<std::pair<Event, Contact>> events;
    events.reserve(next.size() + contacts_.size());
    for (Contact& c : next) {
        auto was = std::find_if(contacts_.begin(), contacts_.end(), [&](const Contact& b) { return b.SameListening(c); });
        if (was == contacts_.end()) {
            events.emplace_back(Event::Enter, c);
            continue;
        }
        // The trigger's side keeps being given the same collider while it
        // still overlaps, so a body's stays do not hop between its parts.
        bool stillThere = std::find(now.begin(), now.end(), Pair{c.Trigger, was->Other}) != now.end();
        // The lookup among the current pairs comes first, so the old collider is only dereferenced
        // while it still overlaps. Contacts of the other side have a null About, which AboutOf
        // never returns, so they keep the newly derived collider.
        if (stillThere && was->Other != c.Other && AboutOf(*was->Other) == c.About)
            c.Other = was->Other;
        events.emplace_back(Event::Stay, c);
    }
    // A leave carries the old contact, as there is no new one to take its collider from.
    for (const Contact& b : contacts_)
        if (std::none_of(next.begin(), next.end(), [&](const Contact& c) { return c.SameListening(b); }))
            events.emplace_back(Event::Leave, b);
    // Replaced only now, because the matching above reads the old contacts; the events hold copies
    // and are unaffected.
    pairs_ = std::move(now);
    contacts_ = std::move(next);
    return events;
}

// Matches the collider on either side of a pair, and leaves everything untouched when it is in
// none.
void TriggerContacts::Forget(const Collider& collider)
{
    auto gone = [&](const Pair& p) { return p.Trigger == &collider || p.Other == &collider; };
    if (std::none_of(pairs_.begin(), pairs_.end(), gone))
        return;
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), gone), pairs_.end());
    Rebuild();
}

} // namespace engine
