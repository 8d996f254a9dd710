/*
 * Starts the game's flow, waits for a scene to become active and sets how rewarded videos end. The
 * steps act through the driver's runtime and its simulated ad network, and report failure through
 * error.
 */
#include "app/scenario/MenuFlowSteps.h"

#include "app/SceneCatalog.h"
#include "app/scenario/ScenarioArguments.h"
#include "app/scenario/ScenarioDriver.h"
#include "platform/ads/SimulatedAdNetwork.h"

namespace app {

namespace {

using Words = ScenarioStep::Words;

// Asks for the scene and runs two frames before confirming that it is the active one, since Load
// does not switch scenes at once.
bool Launch(ScenarioDriver& driver, const Words&, std::string& error)
{
    engine::Runtime& rt = driver.Runtime();
    if (!rt.Scenes().IsRegistered(SceneCatalog::FirstScene))
        return ScenarioStep::Fail(error, std::string("the \"") + SceneCatalog::FirstScene + "\" scene is not registered");
    rt.Scenes().Load(SceneCatalog::FirstScene);
    // The load happens at the end of this frame; the next one is the
    // loading screen's first, as at a launch.
    driver.Frame();
    driver.Frame();
    if (rt.Scenes().ActiveScene() != SceneCatalog::FirstScene)
        return ScenarioStep::Fail(error, std::string("the \"") + SceneCatalog::FirstScene + "\" scene did not load");
    return true;
}

bool CheckWaitScene(const Words& w, std::string& error)
{
    // Only the form of the line matters here, so the fallback of 0 is never used as a wait.
    // WaitScene gives the real one, 60.
    double timeout = 0.0;
    return ScenarioArguments::Timeout(w, 3, 0.0, timeout, error);
}

bool WaitScene(ScenarioDriver& driver, const Words& w, std::string& error)
{
    double timeout = 0.0;
    if (!ScenarioArguments::Timeout(w, 3, 60.0, timeout, error))
        return false;
    const std::string& name = w[2];
    engine::Runtime& rt = driver.Runtime();
    // The name is not checked against the registered scenes, so a misspelt one fails only after
    // the whole timeout, with the active scene named in the message.
    if (!driver.WaitFor([&] { return rt.Scenes().ActiveScene() == name; }, timeout))
        return ScenarioStep::Fail(error, "scene " + name + " did not load (the scene is " + rt.Scenes().ActiveScene() + ")");
    return true;
}

bool AdReward(ScenarioDriver& driver, const Words& w, std::string& error)
{
    platform::SimulatedAdNetwork* network = driver.AdNetwork();
    if (!network)
        return ScenarioStep::Fail(error, "the game is not on the simulated ad network");
    // Lasts until the next ad-reward step. The step's second word is "granted" or "refused", so
    // anything but "granted" means closing early.
    network->SetUserWatchesToEnd(w[1] == "granted");
    return true;
}

} // namespace

std::vector<ScenarioStep> MenuFlowSteps::Steps()
{
    return {
        {"launch", "", "", "starts the game's flow at the loading screen, as a launch does", 0, 0, Launch},
        {"wait-until", "scene", "NAME [timeout SECONDS]", "runs until that scene is loaded (real time, 60 s unless given)", 1, 3, WaitScene, CheckWaitScene},
        {"ad-reward", "granted|refused", "", "from now on the player watches rewarded videos to the end and earns the reward, or closes them halfway", 0, 0, AdReward},
    };
}

} // namespace app
