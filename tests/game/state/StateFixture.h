#pragma once
#include "app/GameServices.h"
#include "engine/Runtime.h"
#include "platform/HeadlessDevice.h"
#include "platform/SqliteSettingsStore.h"
#include "platform/ads/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

// A process of the game as the tests see it: a runtime with the real SQLite
// store on a folder of the test's own, the headless device and the simulated
// ad network (no delays, every load filled unless a test says otherwise),
// held by the game's own GameServices so they go in the game's order.
// Restart() ends the process cleanly (the store saves) and starts a new one
// on the same folder.
class StateFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // One folder per process as well as per test: ctest may run the same
        // test in two processes at once (alone and in a suite run).
        folder_ = std::filesystem::path(::testing::TempDir()) / "bus_state_tests"
                  / (std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        StartProcess();
    }
    void TearDown() override
    {
        EndProcess();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    virtual void StartProcess()
    {
        rt_ = std::make_unique<engine::Runtime>();
        auto store = std::make_unique<platform::SqliteSettingsStore>(folder_.string(), &rt_->Log());
        auto device = std::make_unique<platform::HeadlessDevice>(rt_->Log(), 7u);
        auto network = std::make_unique<platform::SimulatedAdNetwork>(adSettings_);
        store_ = store.get();
        device_ = device.get();
        network_ = network.get();
        services_ = std::make_unique<app::GameServices>(std::move(store), std::move(device), std::move(network));
        services_->ProvideTo(*rt_);
    }
    virtual void EndProcess()
    {
        // The services go before the runtime whose log they write to, in
        // their own order; withdrawn first so no hook reaches a dead one.
        services_->WithdrawFrom(*rt_);
        services_.reset();
        store_ = nullptr;
        device_ = nullptr;
        network_ = nullptr;
        rt_.reset();
    }
    void Restart()
    {
        EndProcess();
        StartProcess();
    }
    // A new process on an empty folder, as on a fresh install.
    void FreshInstall()
    {
        EndProcess();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        StartProcess();
    }
    // What a fresh process would read from the disk right now.
    std::unique_ptr<platform::SqliteSettingsStore> OpenFromDisk() const
    {
        return std::make_unique<platform::SqliteSettingsStore>(folder_.string(), nullptr);
    }

    // One frame after the network has delivered everything it owes, so its
    // events reach the main loop in this frame.
    void Settle()
    {
        network_->WaitIdle();
        rt_->Frame(Dt);
    }
    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            Settle();
    }
    int CountRequests(const std::string& kind) const
    {
        int n = 0;
        for (const auto& r : network_->Requests())
            n += r.Kind == kind ? 1 : 0;
        return n;
    }

    static constexpr double Dt = 1.0 / 60.0;
    engine::Runtime& Rt() { return *rt_; }
    platform::SqliteSettingsStore& Store() { return *store_; }

    std::filesystem::path folder_;
    std::unique_ptr<engine::Runtime> rt_;
    std::unique_ptr<app::GameServices> services_;
    // The services' own, for what the tests set and read on them.
    platform::SqliteSettingsStore* store_ = nullptr;
    platform::HeadlessDevice* device_ = nullptr;
    platform::SimulatedAdNetwork::Settings adSettings_{0.0, 1.0, 0.0, true, 1};
    platform::SimulatedAdNetwork* network_ = nullptr;
};
