/*
 * Supplies the `expect` steps that compare the scene and its sound with what a script states.
 * Steps hands the rows to the step table, whose lookup and word counts come before any handler
 * here. In each line w[0] is `expect` and w[1] names the check, so arguments begin at w[2]. A
 * handler finds its object or setting, reads a value from it and, on a mismatch, reports what it
 * found. No handler asks the driver for a frame or a wait, so a state that takes time to arrive
 * needs a waiting step before it.
 */
#include "app/scenario/ScenarioWorldChecks.h"

#include "app/NumberParser.h"
#include "app/scenario/ScenarioArguments.h"
#include "app/scenario/ScenarioDriver.h"
#include "engine/AudioSource.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"

namespace app {

namespace {

using Words = ScenarioStep::Words;

bool Fail(std::string& error, const std::string& why)
{
    return ScenarioStep::Fail(error, why);
}

std::string Point(const engine::Vec3& p)
{
    return "(" + ScenarioStep::Text(p.x) + ", " + ScenarioStep::Text(p.y) + ", " + ScenarioStep::Text(p.z) + ")";
}

constexpr const char* NearUsage = "usage: expect near PATH X Y Z METRES | expect near PATH TARGET METRES";

// The point of "expect near PATH X Y Z METRES" (nothing for the TARGET form)
// and the distance.
bool ReadNear(const Words& w, std::optional<engine::Vec3>& point, double& metres, std::string& error)
{
    // Seven words are the X Y Z form and five the TARGET form. Six also pass the row's limits of
    // three to five arguments and are refused here.
    if (w.size() == 7) {
        double x = 0.0, y = 0.0, z = 0.0;
        if (!ScenarioArguments::Coordinate(w[3], x, error) || !ScenarioArguments::Coordinate(w[4], y, error)
            || !ScenarioArguments::Coordinate(w[5], z, error))
            return false;
        point = engine::Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    } else if (w.size() != 5) {
        return Fail(error, NearUsage);
    }
    std::string why;
    // The distance is the last word in both forms, so back() serves either.
    if (!ScenarioArguments::Number(w.back(), 0.0, ScenarioArguments::MaxValue, metres, why))
        return Fail(error, "distance: " + why);
    return true;
}

bool CheckNear(const Words& w, std::string& error)
{
    std::optional<engine::Vec3> point;
    double metres = 0.0;
    return ReadNear(w, point, metres, error);
}

bool Near(ScenarioDriver& driver, const Words& w, std::string& error)
{
    // Stays empty for the TARGET form; that is how the code below tells the two forms apart.
    std::optional<engine::Vec3> point;
    double metres = 0.0;
    if (!ReadNear(w, point, metres, error))
        return false;
    engine::SceneObject* o = driver.FindObject(w[2]);
    if (!o)
        return Fail(error, "nothing at " + w[2]);
    engine::Vec3 target;
    std::string targetName;
    if (point) {
        target = *point;
        targetName = Point(target);
    } else {
        engine::SceneObject* t = driver.FindObject(w[3]);
        if (!t)
            return Fail(error, "nothing at " + w[3]);
        // The target's position is read when the step runs, so a moving target is measured where
        // it is at that moment.
        target = t->GetTransform().Position();
        targetName = w[3] + " " + Point(target);
    }
    const engine::Vec3 at = o->GetTransform().Position();
    // Height counts too, as the length covers all three axes. An object at (3, 0, 4) is 5 from the
    // point 0 0 0: `5` holds, since an equal distance passes, and `4.9` fails.
    const double distance = glm::length(at - target);
    if (distance > metres)
        return Fail(error, w[2] + " is at " + Point(at) + ", " + ScenarioStep::Text(distance) + " m from " + targetName + ", expected within " + w.back());
    return true;
}

bool CheckCount(const Words& w, std::string& error)
{
    // Shared by the count, max-particles and played rows, which all have their number at w[3]. A
    // row that uses it needs a minimum of two arguments, or that index may not exist.
    int count = 0;
    return ScenarioArguments::Count(w[3], count, error);
}

int CountNamed(const engine::SceneObject& o, const std::string& name)
{
    // An object waiting to be destroyed is left out together with everything below it, so a
    // removal counts at once.
    if (o.IsPendingDestroy())
        return 0;
    // The name must match in full. The object itself is counted as well as its descendants: a
    // `Cone` with two children named `Cone` gives 3.
    int n = o.Name == name ? 1 : 0;
    for (const engine::SceneObject* child : o.Children())
        n += CountNamed(*child, name);
    return n;
}

bool Count(ScenarioDriver& driver, const Words& w, std::string& error)
{
    int expected = 0;
    if (!ScenarioArguments::Count(w[3], expected, error))
        return false;
    int n = 0;
    // Walks every root, and nothing here asks whether an object is shown, so hidden ones are
    // counted.
    for (const engine::SceneObject* root : driver.Runtime().Roots())
        n += CountNamed(*root, w[2]);
    if (n != expected)
        return Fail(error, std::to_string(n) + " objects are named " + w[2] + ", expected " + w[3]);
    return true;
}

const engine::RenderSettings* Dressing(ScenarioDriver& driver, std::string& error)
{
    // Takes the first render settings found in the scene. On null the reason is already in
    // `error`, so callers just return false.
    const engine::RenderSettings* render = driver.Runtime().FindFirst<engine::RenderSettings>();
    if (!render)
        error = "the scene has no render settings";
    return render;
}

bool Sky(ScenarioDriver& driver, const Words& w, std::string& error)
{
    const engine::RenderSettings* render = Dressing(driver, error);
    if (!render)
        return false;
    // A missing sky material reads as `none`, so `expect sky none` holds for a scene without one.
    const std::string sky = render->SkyMaterial ? render->SkyMaterial->Name : "none";
    if (sky != w[2])
        return Fail(error, "the sky is " + sky + ", expected " + w[2]);
    return true;
}

bool CheckShadowDistance(const Words& w, std::string& error)
{
    double metres = 0.0;
    return ScenarioArguments::Number(w[2], 0.0, ScenarioArguments::MaxValue, metres, error);
}

bool ShadowDistance(ScenarioDriver& driver, const Words& w, std::string& error)
{
    const engine::RenderSettings* render = Dressing(driver, error);
    const std::optional<double> metres = NumberParser::Real(w[2]);
    if (!render)
        return false;
    if (!metres)
        return Fail(error, "'" + w[2] + "' is not a number");
    // Compared with a tolerance in both directions: a distance that is too long fails just as one
    // that is too short.
    if (!ScenarioStep::IsClose(render->ShadowDistance, *metres))
        return Fail(error, "shadows reach " + ScenarioStep::Text(render->ShadowDistance) + " m, expected " + w[2]);
    return true;
}

bool TerrainLayers(ScenarioDriver& driver, const Words& w, std::string& error)
{
    engine::SceneObject* o = driver.FindObject(w[2]);
    // A wrong path and an object without a terrain both end as null and share one message.
    const engine::Terrain* terrain = o ? o->GetComponent<engine::Terrain>() : nullptr;
    if (!terrain)
        return Fail(error, "no terrain at " + w[2]);
    // Everything after the path is a layer name. A name with spaces has to be quoted in the script
    // to arrive as one word.
    const Words expected(w.begin() + 3, w.end());
    Words layers;
    for (const engine::TerrainLayer& layer : terrain->Layers)
        layers.push_back(layer.Name);
    // Vectors are equal only with the same names in the same order and number: layers `Grass Dirt`
    // fail against `Dirt Grass` and against `Grass` alone.
    if (layers != expected) {
        std::string list;
        for (const std::string& name : layers)
            list += (list.empty() ? "" : " ") + name;
        return Fail(error, "the ground layers of " + w[2] + " are \"" + list + "\"");
    }
    return true;
}

bool Texture(ScenarioDriver& driver, const Words& w, std::string& error)
{
    engine::SceneObject* o = driver.FindObject(w[2]);
    const engine::MeshRenderer* renderer = o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
    // The material has to be tested as well as the renderer, because the lines below read through
    // it.
    if (!renderer || !renderer->Material)
        return Fail(error, "nothing is drawn with a material at " + w[2]);
    // `none` stands for a material without a main texture. It does not cover a missing object,
    // renderer or material, which has failed above.
    const std::string texture = renderer->Material->MainTexture ? renderer->Material->MainTexture->Name : "none";
    if (texture != w[3])
        return Fail(error, w[2] + " (material " + renderer->Material->Name + ") shows texture " + texture + ", expected " + w[3]);
    return true;
}

const engine::ParticleEmitter* Emitter(ScenarioDriver& driver, const std::string& path, std::string& error)
{
    engine::SceneObject* o = driver.FindObject(path);
    const engine::ParticleEmitter* emitter = o ? o->GetComponent<engine::ParticleEmitter>() : nullptr;
    // The reason is set here, so both emitter checks return false on null without a message of
    // their own.
    if (!emitter)
        error = "no particle emitter at " + path;
    return emitter;
}

bool CheckEmitterPlaying(const Words& w, std::string& error)
{
    // The state comes after the path and is not the row's Word, so the table's lookup does not
    // check it and this must.
    if (w[3] != "playing" && w[3] != "stopped")
        return Fail(error, "usage: expect emitter PATH playing|stopped");
    return true;
}

bool EmitterPlaying(ScenarioDriver& driver, const Words& w, std::string& error)
{
    const engine::ParticleEmitter* emitter = Emitter(driver, w[2], error);
    if (!emitter)
        return false;
    if (w[3] != "playing" && w[3] != "stopped")
        return Fail(error, "usage: expect emitter PATH playing|stopped");
    // With other words already refused, anything but `playing` means `stopped`, and comparing two
    // booleans covers both cases.
    if (emitter->IsPlaying() != (w[3] == "playing"))
        return Fail(error, "the emitter at " + w[2] + " is " + (emitter->IsPlaying() ? "playing" : "stopped") + ", expected " + w[3]);
    return true;
}

bool MaxParticles(ScenarioDriver& driver, const Words& w, std::string& error)
{
    const engine::ParticleEmitter* emitter = Emitter(driver, w[2], error);
    if (!emitter)
        return false;
    int expected = 0;
    if (!ScenarioArguments::Count(w[3], expected, error))
        return false;
    // The limit set on the emitter is compared, not the number of particles now alive, and it has
    // to equal COUNT.
    if (emitter->GetMaxParticles() != expected)
        return Fail(error, "the emitter at " + w[2] + " holds at most " + std::to_string(emitter->GetMaxParticles()) + " particles, expected " + w[3]);
    return true;
}

bool Sounding(ScenarioDriver& driver, const Words& w, std::string& error)
{
    engine::SceneObject* o = driver.FindObject(w[2]);
    const engine::AudioSource* source = o ? o->GetComponent<engine::AudioSource>() : nullptr;
    if (!source)
        return Fail(error, "no sound source at " + w[2]);
    // Here the state is the row's own Word, w[1], which the lookup has already narrowed to playing
    // or silent.
    if (source->IsPlaying() != (w[1] == "playing"))
        return Fail(error, "the sound at " + w[2] + " is " + (source->IsPlaying() ? "playing" : "silent") + ", expected " + w[1]);
    return true;
}

bool Played(ScenarioDriver& driver, const Words& w, std::string& error)
{
    int expected = 0;
    if (!ScenarioArguments::Count(w[3], expected, error))
        return false;
    // What the headless backend was asked to play, as a sound or a one-shot.
    const engine::HeadlessAudioBackend& heard = driver.Runtime().Audio().Headless();
    // The two ways of playing are counted apart and added: a clip started twice as a sound and
    // once as a one-shot gives 3.
    const int times = heard.CountPlays(w[2]) + heard.CountOneShots(w[2]);
    if (times != expected)
        return Fail(error, "the clip " + w[2] + " was played " + std::to_string(times) + " times, expected " + w[3]);
    return true;
}

bool CheckMasterVolume(const Words& w, std::string& error)
{
    double volume = 0.0;
    // Holds the script to the range 0 to 1 before anything runs; the handler itself only parses
    // the number.
    return ScenarioArguments::Number(w[2], 0.0, 1.0, volume, error);
}

bool MasterVolume(ScenarioDriver& driver, const Words& w, std::string& error)
{
    const std::optional<double> volume = NumberParser::Real(w[2]);
    if (!volume)
        return Fail(error, "'" + w[2] + "' is not a number");
    const float master = driver.Runtime().Audio().GetMasterVolume();
    // The volume is a float, and a float 0.3 widened to double is not exactly the double 0.3, so
    // plain equality would refuse a right value.
    if (!ScenarioStep::IsClose(master, *volume))
        return Fail(error, "the master volume is " + ScenarioStep::Text(master) + ", expected " + w[2]);
    return true;
}

} // namespace

// Returns new rows on each call; the step table copies them into its own. Rows that compare names
// have no checker, since a name can be judged only against the running scene, while rows with a
// number or a fixed state word have one, so a malformed line is refused before the script starts.
std::vector<ScenarioStep> ScenarioWorldChecks::Steps()
{
    constexpr size_t Any = ScenarioStep::AnyNumber;
    return {
        {"expect", "near", "PATH X Y Z METRES | PATH TARGET METRES", "the object is within that distance of a point, or of another object", 3, 5, Near, CheckNear},
        {"expect", "count", "NAME COUNT", "that many objects of that name exist, shown or hidden", 2, 2, Count, CheckCount},
        {"expect", "sky", "NAME", "the scene's sky is the one of that name", 1, 1, Sky},
        {"expect", "shadow-distance", "METRES", "shadows are drawn that far (within 0.001)", 1, 1, ShadowDistance, CheckShadowDistance},
        {"expect", "terrain-layers", "PATH NAME [NAME ...]", "the terrain at the path has exactly these ground layers, in order", 2, Any, TerrainLayers},
        {"expect", "texture", "PATH TEXTURE|none", "the object at the path is drawn with that texture (roads: TerrainEnvironment/Roads)", 2, 2, Texture},
        {"expect", "emitter", "PATH playing|stopped", "the particle emitter at the path is emitting, or not", 2, 2, EmitterPlaying, CheckEmitterPlaying},
        {"expect", "max-particles", "PATH COUNT", "the particle emitter at the path holds at most that many particles", 2, 2, MaxParticles, CheckCount},
        {"expect", "playing|silent", "PATH", "the sound source at the path is playing, or not", 1, 1, Sounding},
        {"expect", "played", "CLIP TIMES", "the clip was started that many times, as a sound or a one-shot (headless)", 2, 2, Played, CheckCount},
        {"expect", "master-volume", "VOLUME", "the listener's master volume, 0 to 1 (within 0.001)", 1, 1, MasterVolume, CheckMasterVolume},
    };
}

} // namespace app
