/*
 * Assembles a jointed figure from coloured boxes and spheres and fits it out for physics,
 * animation and walking. BuildPassenger looks up the clothes by name, builds the body under one
 * model node, then gives the root its capsule, body, animator and walker. Each limb is an object
 * of its own whose mesh hangs down from the joint, so turning the object bends the joint. The
 * animation tracks are given pointers to those objects, so the limbs have to exist before the
 * tracks are added.
 */
#include "scenes/bus/PassengerFactory.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsLayer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/PassengerMove.h"

#include <glm/gtc/matrix_transform.hpp>

namespace scenes {

using engine::Mat4;
using engine::MeshBuilder;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace {

// Figure proportions, from the hips (the object's origin) up and down.
constexpr float ThighLength = 0.45f;
// Thigh and shin add up to 0.9, the same as StandingCentreHeight, so the soles end level with the
// bottom of the capsule. Change one length alone and the figure floats or sinks.
constexpr float ShinLength = 0.45f;
constexpr float ShoulderHeight = 0.52f;
// The head reaches down to 0.71 - 0.12 = 0.59, just below the neck's top at 0.60, so no gap shows
// between them.
constexpr float HeadCentre = 0.71f;
constexpr float HeadRadius = 0.12f;
constexpr float ArmLength = 0.58f;

// The centre is measured from the object that will carry the mesh, which for a limb is its joint.
// The colour is set first because it applies to the shapes added after it.
void Box(MeshBuilder& b, const Vec4& color, Vec3 size, Vec3 centre)
{
    b.SetColor(color);
    b.AddBox(size, glm::translate(Mat4(1.0f), centre));
}

void Part(SceneObject& part, MeshBuilder& b, const std::shared_ptr<engine::Material>& material)
{
    part.AddComponent<engine::MeshRenderer>(b.Build(), material);
}

SceneObject& Pivot(SceneObject& parent, const std::string& name, Vec3 at)
{
    SceneObject& o = parent.CreateChild(name);
    o.GetTransform().LocalPosition = at;
    return o;
}

} // namespace

// The whole name has to match, case included; anything else returns the defaults of Look. A branch
// sets only what differs from those defaults, so Male1 keeps the default skin, hair, shoes and
// short sleeves.
PassengerFactory::Look PassengerFactory::LookOf(const std::string& name)
{
    Look l;
    if (name == "Male1") {
        l.Top = {0.2f, 0.35f, 0.7f, 1.0f};          // blue shirt, dark trousers
        l.Bottom = {0.15f, 0.15f, 0.2f, 1.0f};
    } else if (name == "Male2") {
        l.Top = {0.25f, 0.5f, 0.25f, 1.0f};         // green jumper, khaki trousers
        l.Bottom = {0.6f, 0.52f, 0.35f, 1.0f};
        l.HasLongSleeves = true;
        l.Skin = {0.55f, 0.38f, 0.26f, 1.0f};
        l.Hair = {0.05f, 0.04f, 0.03f, 1.0f};
    } else if (name == "Male3") {
        l.Top = {0.85f, 0.4f, 0.1f, 1.0f};          // orange hoodie, jeans, white trainers
        l.Bottom = {0.2f, 0.3f, 0.5f, 1.0f};
        l.Shoes = {0.9f, 0.9f, 0.9f, 1.0f};
        l.HasLongSleeves = true;
        l.Hair = {0.55f, 0.45f, 0.3f, 1.0f};
    } else if (name == "Female1") {
        l.IsFemale = true;                           // purple top, black skirt
        l.Top = {0.55f, 0.25f, 0.6f, 1.0f};
        l.Bottom = {0.1f, 0.1f, 0.12f, 1.0f};
        l.HasSkirt = true;
        l.Hair = {0.65f, 0.5f, 0.2f, 1.0f};
    } else if (name == "Female2") {
        l.IsFemale = true;                           // teal blouse, grey trousers
        l.Top = {0.1f, 0.55f, 0.55f, 1.0f};
        l.Bottom = {0.4f, 0.4f, 0.45f, 1.0f};
        l.HasLongSleeves = true;
        l.Skin = {0.7f, 0.5f, 0.38f, 1.0f};
        l.Hair = {0.08f, 0.05f, 0.04f, 1.0f};
        l.Shoes = {0.45f, 0.1f, 0.1f, 1.0f};
    }
    return l;
}

SceneObject& PassengerFactory::BuildPassenger(engine::Runtime& rt, const std::string& name, SceneObject* parent,
                                              Vec3 localPosition, float headingDegrees)
{
    SceneObject& root = rt.CreateObject(name, parent);
    // Built switched off and shown at the end, as a finished prefab is placed.
    root.SetActive(false);
    root.GetTransform().LocalPosition = localPosition;
    root.GetTransform().LocalRotation = engine::HeadingDegrees(headingDegrees);

    const Look look = LookOf(name);
    // One white material serves all eight body parts, as the clothes and skin get their colours
    // from the meshes.
    auto material = engine::Material::Make(name + "Clothes", Vec4(1.0f));
    const float shoulders = look.IsFemale ? 0.34f : 0.42f;
    const float hips = look.IsFemale ? 0.36f : 0.32f;

    // Everything visible hangs under "Model", which the sit pose lowers.
    SceneObject& model = root.CreateChild("Model");

    SceneObject& torso = model.CreateChild("Torso");
    {
        MeshBuilder b;
        Box(b, look.Bottom, {hips, 0.16f, 0.2f}, {0, 0.04f, 0});                              // hips
        Box(b, look.Top, {shoulders * 0.9f, 0.22f, 0.2f}, {0, 0.22f, 0});                    // waist
        // Placed by its top edge: 0.2 high and centred 0.1 below the shoulders, it spans 0.32 to
        // 0.52. The waist ends at 0.33, so the two overlap slightly instead of leaving a slit.
        Box(b, look.Top, {shoulders, 0.2f, 0.22f}, {0, ShoulderHeight - 0.1f, 0});           // chest
        Box(b, look.Skin, {0.08f, 0.08f, 0.08f}, {0, ShoulderHeight + 0.04f, 0});            // neck
        // The skirt belongs to the torso's mesh, so it does not swing with the legs. It reaches
        // from 0.03 down to -0.23, about halfway along the thighs, which are drawn in the same
        // colour.
        if (look.HasSkirt)
            Box(b, look.Bottom, {hips + 0.08f, 0.26f, 0.28f}, {0, -0.1f, 0});
        Part(torso, b, material);
    }

    SceneObject& head = Pivot(model, "Head", {0, HeadCentre, 0});
    {
        MeshBuilder b;
        b.SetColor(look.Skin);
        b.AddSphere(HeadRadius, 6, 8);
        // Hair: a cap, and for the women a fall down the back.
        Box(b, look.Hair, {0.25f, 0.08f, 0.25f}, {0, 0.09f, -0.01f});
        if (look.IsFemale)
            Box(b, look.Hair, {0.24f, 0.3f, 0.08f}, {0, -0.06f, -0.1f});
        else
            Box(b, look.Hair, {0.24f, 0.12f, 0.05f}, {0, 0.03f, -0.1f});
        // The eyes sit on the +Z side, which makes +Z the face and agrees with heading 0. At 0.11
        // from the centre they are half sunk in the head and still stand out from it.
        Box(b, Vec4(0.05f, 0.05f, 0.05f, 1.0f), {0.03f, 0.02f, 0.01f}, {-0.045f, 0.02f, HeadRadius - 0.01f});   // eyes
        Box(b, Vec4(0.05f, 0.05f, 0.05f, 1.0f), {0.03f, 0.02f, 0.01f}, {0.045f, 0.02f, HeadRadius - 0.01f});
        Part(head, b, material);
    }

    // Arms swing from the shoulders, legs from the hips; shins bend at the knees.
    SceneObject* arms[2];
    SceneObject* legs[2];
    SceneObject* shins[2];
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        const std::string suffix = i == 0 ? "Left" : "Right";

        // The arm's offset follows the shoulder width: 0.21 + 0.05 = 0.26 for the male build, 0.17
        // + 0.05 = 0.22 for the female. That leaves the 0.09 wide sleeve just clear of the chest.
        SceneObject& arm = Pivot(model, "Arm" + suffix, {side * (shoulders * 0.5f + 0.05f), ShoulderHeight - 0.03f, 0});
        {
            MeshBuilder b;
            Box(b, look.Top, {0.09f, 0.3f, 0.1f}, {0, -0.15f, 0});
            // The forearm takes up where the 0.3 sleeve ends and is 0.58 - 0.36 = 0.22 long, down
            // to -0.52. The hand, centred at -0.56 with radius 0.05, starts at -0.51 and covers
            // the joint.
            Box(b, look.HasLongSleeves ? look.Top : look.Skin, {0.08f, ArmLength - 0.36f, 0.09f},
                {0, -0.3f - (ArmLength - 0.36f) * 0.5f, 0});
            // Needed before the sphere, or a long-sleeved figure would get hands in the colour of
            // its top.
            b.SetColor(look.Skin);
            b.AddSphere(0.05f, 3, 6, glm::translate(Mat4(1.0f), Vec3(0, -ArmLength + 0.02f, 0)));
            Part(arm, b, material);
        }
        arms[i] = &arm;

        SceneObject& leg = Pivot(model, "Leg" + suffix, {side * 0.09f, 0, 0});
        {
            MeshBuilder b;
            Box(b, look.Bottom, {0.14f, ThighLength, 0.15f}, {0, -ThighLength * 0.5f, 0});
            Part(leg, b, material);
        }
        legs[i] = &leg;

        // The shin is a child of the leg, not of the model, so it follows the thigh and its own
        // rotation is added to the thigh's.
        SceneObject& shin = Pivot(leg, "Shin" + suffix, {0, -ThighLength, 0});
        {
            MeshBuilder b;
            // A skirt shows bare shins.
            Box(b, look.HasSkirt ? look.Skin : look.Bottom, {0.12f, ShinLength - 0.07f, 0.13f},
                {0, -(ShinLength - 0.07f) * 0.5f, 0});
            // The shoe's underside lies exactly at -ShinLength, and its forward shift of 0.05 puts
            // the toes towards +Z.
            Box(b, look.Shoes, {0.12f, 0.07f, 0.25f}, {0, -ShinLength + 0.035f, 0.05f});
            Part(shin, b, material);
        }
        shins[i] = &shin;
    }

    // The capsule goes on the root, not on the model, so the drop of the sit pose moves the figure
    // inside it and leaves the capsule where it is.
    auto& collider = root.AddComponent<engine::CapsuleCollider>(CapsuleRadius, CapsuleHeight);
    collider.Layer = engine::PhysicsLayer::Passenger;
    auto& body = root.AddComponent<engine::PhysicsBody>();
    body.Mass = Mass;
    body.LinearDamping = 0.0f;
    body.SetFreezeRotation(true);

    auto& animator = root.AddComponent<engine::Animator>();
    // Walking: legs and arms swing in opposition (opposite axes give opposite phases).
    animator.AddCycleTrack("Walk", legs[0], {1, 0, 0}, 28.0f, 1.7f);
    // The left leg shares its axis with the right arm, and the right leg with the left arm, as in
    // a natural stride. All four tracks use the same 1.7 so that they stay in step.
    animator.AddCycleTrack("Walk", legs[1], {-1, 0, 0}, 28.0f, 1.7f);
    animator.AddCycleTrack("Walk", arms[0], {-1, 0, 0}, 20.0f, 1.7f);
    animator.AddCycleTrack("Walk", arms[1], {1, 0, 0}, 20.0f, 1.7f);
    // Sitting: the figure drops onto the cushion, thighs come forward, shins
    // hang down again, hands come forward onto the lap.
    animator.AddOffsetTrack("Sit", &model, {0, -SitDrop, 0}, 1.2f);
    for (int i = 0; i < 2; ++i) {
        // Turning by -88 about X swings the hanging thigh forward to +Z, almost level. The shin's
        // +88 cancels that turn, so the lower leg ends upright; keep the two angles equal and
        // opposite.
        animator.AddRotationTrack("Sit", legs[i], {1, 0, 0}, -88.0f, 220.0f);
        animator.AddRotationTrack("Sit", shins[i], {1, 0, 0}, 88.0f, 220.0f);
        animator.AddRotationTrack("Sit", arms[i], {1, 0, 0}, -40.0f, 120.0f);
    }

    auto& walker = root.AddComponent<game::PassengerMove>();
    walker.speed = WalkingSpeed;
    // Switched off before the root is activated below, so that showing the passenger does not set
    // it walking.
    walker.SetEnabled(false);

    root.SetActive(true);
    return root;
}

} // namespace scenes
