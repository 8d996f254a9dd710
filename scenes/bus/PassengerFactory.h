#pragma once
#include "engine/MathTypes.h"

#include <string>

namespace engine {
class Runtime;
class SceneObject;
}

namespace scenes {

// Builds a waiting passenger as a level designer sets one up: a low-poly
// person (head, torso, arms, legs as their own objects), an upright capsule
// on the passenger layer, a dynamic body that never tips over, an animator
// with "Walk" and "Sit", and a walker that stays off until the bus opens its
// door. The object's origin is the middle of the capsule, so a passenger
// standing on the ground has its origin StandingCentreHeight above it.
class PassengerFactory {
public:
    static constexpr float CapsuleRadius = 0.28f;
    static constexpr float CapsuleHeight = 1.8f;
    static constexpr float StandingCentreHeight = CapsuleHeight * 0.5f;
    static constexpr float WalkingSpeed = 1.6f;
    static constexpr float Mass = 70.0f;
    // How far the figure drops inside its object when it sits: a seat point
    // this far above the cushion puts the hips on the cushion.
    static constexpr float SitDrop = 0.5f;

    // Clothing and build of a character; "Female…" names get the female
    // build, any name not in the cast gets plain grey clothes.
    struct Look {
        bool IsFemale = false;
        engine::Vec4 Skin{0.85f, 0.66f, 0.5f, 1.0f};
        engine::Vec4 Hair{0.2f, 0.13f, 0.08f, 1.0f};
        engine::Vec4 Top{0.5f, 0.5f, 0.5f, 1.0f};
        engine::Vec4 Bottom{0.3f, 0.3f, 0.32f, 1.0f};
        engine::Vec4 Shoes{0.1f, 0.1f, 0.1f, 1.0f};
        bool HasSkirt = false;
        bool HasLongSleeves = false;
    };
    static Look LookOf(const std::string& name);

    // The passenger's object, named `name`, under `parent` (null: a scene
    // root) at a local position and turned to a heading (0 faces +Z).
    static engine::SceneObject& BuildPassenger(engine::Runtime& rt, const std::string& name, engine::SceneObject* parent,
                                               engine::Vec3 localPosition, float headingDegrees);
};

} // namespace scenes
