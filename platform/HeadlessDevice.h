#pragma once
#include "engine/DiagnosticLog.h"
#include "platform/Device.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace platform {

// The device for tests and the headless runner: it records what the game
// asked for instead of doing it, and draws random numbers from a seed so a
// run can be repeated. Links are checked as a real device checks them: a
// refused one is logged and kept apart from the opened ones.
class HeadlessDevice : public Device {
public:
    explicit HeadlessDevice(engine::DiagnosticLog& log, uint32_t seed = std::random_device{}());

    void OpenUrl(const std::string& url) override;
    void Quit() override;
    void SetKeepScreenOn(bool on) override;
    void Log(const std::string& line) override;
    int RandomRange(int minInclusive, int maxExclusive) override;

    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
    const std::vector<std::string>& RefusedUrls() const { return refusedUrls_; }
    bool IsQuitRequested() const { return isQuitRequested_; }
    bool IsKeepScreenOn() const { return isKeepScreenOn_; }

private:
    engine::DiagnosticLog& log_;
    std::mt19937 random_;
    std::vector<std::string> openedUrls_;
    std::vector<std::string> refusedUrls_;
    bool isQuitRequested_ = false;
    bool isKeepScreenOn_ = false;
};

} // namespace platform
