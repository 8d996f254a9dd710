#pragma once
#include "app/GameServices.h"
#include "app/SceneCatalog.h"
#include "app/scenario/ScenarioDriver.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Image.h"
#include "game/level/Gameplay.h"
#include "game/level/LevelData.h"
#include "game/level/LevelManager.h"
#include "game/level_ui/PlayUI.h"
#include "game/state/GameManager.h"
#include "platform/HeadlessDevice.h"
#include "platform/SqliteSettingsStore.h"
#include "platform/ads/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// One process of the game, headless, on a settings store of the test's own,
// its services held by the game's own GameServices:
// "Loading" has created the one-per-process managers, and StartLevel enters
// the play scene the way the menu does. Every frame is one physics step
// (0.02 s), and every frame first waits for the simulated ad network to
// deliver what it owes, so ad events land on the same frame every run.
class PlayFixture : public ::testing::Test {
public:
    static constexpr double Step = 0.02;

protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        folder_ = std::filesystem::path(::testing::TempDir()) / "bus_play_tests" / name;
        std::filesystem::remove_all(folder_);

        rt_ = std::make_unique<engine::Runtime>();
        auto store = std::make_unique<platform::SqliteSettingsStore>(folder_.string(), &rt_->Log());
        auto device = std::make_unique<platform::HeadlessDevice>(rt_->Log(), 7u);
        auto network = std::make_unique<platform::SimulatedAdNetwork>(platform::SimulatedAdNetwork::Settings{0.0, 1.0, 0.0, true, 1});
        store_ = store.get();
        device_ = device.get();
        network_ = network.get();
        services_ = std::make_unique<app::GameServices>(std::move(store), std::move(device), std::move(network));
        services_->ProvideTo(*rt_);
        rt_->SetInputHook([this] { network_->WaitIdle(); });
        app::SceneCatalog::RegisterAll(*rt_);
        rt_->Scenes().LoadNow(app::SceneCatalog::FirstScene);
        driver_ = std::make_unique<app::ScenarioDriver>(*rt_, Step);
        driver_->Frame();
    }

    void TearDown() override
    {
        driver_.reset();
        rt_->SetInputHook(nullptr);
        services_->WithdrawFrom(*rt_);
        services_.reset();
        store_ = nullptr;
        device_ = nullptr;
        network_ = nullptr;
        rt_.reset();
    }

    void Start(app::PlayMode mode, int level, int bus = 1)
    {
        ASSERT_TRUE(driver_->StartLevel(mode, level, bus)) << driver_->LastError();
        ASSERT_NE(Ui(), nullptr);
        ASSERT_NE(Bus(), nullptr);
    }

    // What a new process would read from the disk now.
    std::unique_ptr<platform::SqliteSettingsStore> OpenFromDisk() const
    {
        return std::make_unique<platform::SqliteSettingsStore>(folder_.string(), nullptr);
    }

    engine::SceneObject* Find(const std::string& path) const { return rt_->FindByPath(path); }
    bool Visible(const std::string& path) const { return driver_->IsVisible(path); }
    void Click(const std::string& path) { ASSERT_TRUE(driver_->Click(path)) << driver_->LastError(); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            driver_->Frame();
    }
    void AdvanceGame(double seconds) { ASSERT_TRUE(driver_->AdvanceGame(seconds)) << driver_->LastError(); }
    void AdvanceReal(double seconds) { driver_->AdvanceReal(seconds); }

    game::PlayUI* Ui() const { return game::PlayUI::Instance.Get(); }
    game::Gameplay* Bus() const { return game::Gameplay::Instance.Get(); }
    game::LevelData* Level() const { return game::LevelData::Instance.Get(); }
    game::GameManager* Gm() const { return game::GameManager::Instance(); }
    engine::Image& Fill() const { return *Bus()->ParkingImage; }
    engine::PhysicsBody& BusBody() const { return *Bus()->Owner().GetComponent<engine::PhysicsBody>(); }

    // Puts the bus, at rest, onto a volume's spot and heading, as if it had
    // been driven there.
    void Teleport(const engine::SceneObject& spot)
    {
        engine::Transform& t = Bus()->GetTransform();
        t.SetPosition(spot.GetTransform().Position());
        t.SetRotation(spot.GetTransform().Rotation());
        BusBody().SetVelocity(engine::Vec3(0.0f));
        BusBody().SetAngularVelocity(engine::Vec3(0.0f));
    }

    // The number of stays in a stop volume that find the indicator full for
    // the first time, counting from an empty one: the image adds 0.01 in
    // single precision per stay and holds the fill at most 1.
    static int StaysUntilStop()
    {
        float fill = 0.0f;
        int stays = 1;
        while (fill != 1.0f) {
            fill = std::min(fill + 0.01f, 1.0f);
            ++stays;
        }
        return stays;
    }

    // Holds the bus in the level's pick-up volume until the stop is taken;
    // the stay count it took.
    int TakeStop(const std::string& levelPath)
    {
        engine::SceneObject* pick = Find(levelPath + "/PickPoint");
        if (!pick)
            return -1;
        Teleport(*pick);
        const std::string door = "PlayCanvas/PlayPanel/OpenDoorButton";
        int stays = 0;
        for (int step = 0; step < 400 && !Visible(door); ++step) {
            driver_->Frame();
            if (Fill().GetFillAmount() > 0.0f || Visible(door))
                ++stays;
        }
        return Visible(door) ? stays : -1;
    }

    engine::HeadlessAudioBackend& Audio() { return rt_->Audio().Headless(); }

    std::filesystem::path folder_;
    std::unique_ptr<engine::Runtime> rt_;
    std::unique_ptr<app::GameServices> services_;
    // The services' own, for what the tests set and read on them.
    platform::SqliteSettingsStore* store_ = nullptr;
    platform::HeadlessDevice* device_ = nullptr;
    platform::SimulatedAdNetwork* network_ = nullptr;
    std::unique_ptr<app::ScenarioDriver> driver_;
};
