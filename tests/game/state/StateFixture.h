#pragma once
#include "engine/Runtime.h"
#include "platform/HeadlessDevice.h"
#include "platform/SqliteSettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// A process of the game as the tests see it: a runtime with the real SQLite
// store on a folder of the test's own and the headless device. Restart()
// ends the process cleanly (the store saves) and starts a new one on the
// same folder.
class StateFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::path(::testing::TempDir()) / "bus_state_tests"
                  / (std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(folder_);
        StartProcess();
    }
    void TearDown() override { EndProcess(); }

    virtual void StartProcess()
    {
        rt_ = std::make_unique<engine::Runtime>();
        store_ = std::make_unique<platform::SqliteSettingsStore>(folder_.string(), &rt_->Log());
        device_ = std::make_unique<platform::HeadlessDevice>(rt_->Log(), 7u);
        rt_->Provide<platform::SettingsStore>(store_.get());
        rt_->Provide<platform::Device>(device_.get());
    }
    virtual void EndProcess()
    {
        // The services write to the runtime's log, so they go first; they are
        // withdrawn before that so no hook reaches a dead one.
        rt_->Provide<platform::SettingsStore>(nullptr);
        rt_->Provide<platform::Device>(nullptr);
        device_.reset();
        store_.reset();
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
        std::filesystem::remove_all(folder_);
        StartProcess();
    }
    // What a fresh process would read from the disk right now.
    std::unique_ptr<platform::SqliteSettingsStore> OpenFromDisk() const
    {
        return std::make_unique<platform::SqliteSettingsStore>(folder_.string(), nullptr);
    }

    engine::Runtime& Rt() { return *rt_; }
    platform::SqliteSettingsStore& Store() { return *store_; }

    std::filesystem::path folder_;
    std::unique_ptr<engine::Runtime> rt_;
    std::unique_ptr<platform::SqliteSettingsStore> store_;
    std::unique_ptr<platform::HeadlessDevice> device_;
};
