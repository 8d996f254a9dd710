/*
 * Puts the ad manager and its two views through real downloads, XML parsing and picture decoding
 * inside one test process. A test fills the answer map, PlaceManager loads the scene that creates
 * the manager, and RunUntil or Settle steps frames while the server's threads reply. The answer
 * map is shared between the test and those threads, so mutex_ guards it. Scene builders read the
 * feed addresses and countdown fields when a scene loads, so these must be set before the load.
 * Restart replaces the runtime, device and client, while the server and its answers carry on.
 */
#pragma once
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/CPIconAd.h"
#include "game/ads/CPPopUpAd.h"
#include "game/ads/CrossPromotionManager.h"
#include "platform/HeadlessDevice.h"
#include "platform/http/CurlHttpClient.h"
#include "tests/platform/LoopbackServer.h"
#include "tests/platform/TestPictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// A process of the game with the real HTTP client pointed at a loopback
// server whose answers a test sets path by path (Serve), the headless device,
// and scenes to place the manager and the two views in. Restart() begins a
// new process: a new runtime, device (with the given seed) and client.
class CrossPromotionFixture : public ::testing::Test {
protected:
    struct Answer {
        int Status = 200;
        std::string Body;
        std::string ContentType = "text/xml";
        bool IsHeld = false; // trickle spaces until the test ends
    };

    void SetUp() override
    {
        // One handler takes every GET, on the server's own threads. It copies the answer under the
        // lock and sends it after letting go, so a slow or held reply never blocks Serve or the
        // other requests. A path nobody served gives a 404.
        server_.Routes().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Answer answer;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = answers_.find(request.path);
                if (it == answers_.end()) {
                    response.status = 404;
                    return;
                }
                answer = it->second;
            }
            response.status = answer.Status;
            if (answer.IsHeld) {
                // Returning false ends the reply. That happens when the server is stopping or the
                // write fails; without the IsStopping check a held reply could keep its thread
                // busy through Stop.
                response.set_chunked_content_provider("text/xml", [this](size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    return !server_.IsStopping() && sink.write(" ", 1);
                });
                return;
            }
            response.set_content(answer.Body, answer.ContentType);
        });
        server_.Start();
        StartProcess(7u);
    }
    void TearDown() override
    {
        EndProcess();
        // The server's threads read the answers: they stop before the answers go.
        server_.Stop();
    }

    void StartProcess(uint32_t seed)
    {
        rt_ = std::make_unique<engine::Runtime>();
        device_ = std::make_unique<platform::HeadlessDevice>(rt_->Log(), seed);
        platform::HttpClientSettings settings;
        // A text request and a picture request that each use their full 4 s end after 8 s, still
        // inside the 10 s that RunUntil allows by default.
        settings.ConnectTimeoutMs = 2000;
        settings.TextTimeoutMs = 4000;
        settings.PictureTimeoutMs = 4000;
        client_ = std::make_unique<platform::CurlHttpClient>(settings);
        // The runtime gets plain pointers; the fixture keeps ownership of the device and client.
        rt_->Provide<platform::Device>(device_.get());
        rt_->Provide<platform::HttpClient>(client_.get());
        rt_->AddPoller(*client_);
        rt_->Scenes().Register("Loading", [this](engine::Runtime& r) {
            auto& manager = r.CreateObject("CrossPromotionManager").AddComponent<game::CrossPromotionManager>();
            manager.IconAdXmlFileLink = iconFeed_;
            manager.PopUpAdXmlFileLink = popUpFeed_;
        });
        rt_->Scenes().Register("MainMenu", [this](engine::Runtime& r) { BuildMenu(r); });
        rt_->Scenes().Register("Empty", [](engine::Runtime&) {});
    }
    void EndProcess()
    {
        // The runtime goes first: its sequences own requests of the client.
        rt_->RemovePoller(*client_);
        rt_.reset();
        client_.reset();
        device_.reset();
    }
    // References to the manager, views or device taken before this call dangle after it. Served
    // answers and the server's hit counts are kept, so a test that counts hits over several
    // processes must compare differences.
    void Restart(uint32_t seed)
    {
        EndProcess();
        StartProcess(seed);
    }

    void Serve(const std::string& path, std::string body, int status = 200, std::string type = "text/xml")
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = Answer{status, std::move(body), std::move(type), false};
    }
    void Hold(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = Answer{200, "", "text/xml", true};
    }
    void ServePng(const std::string& path, uint32_t width, uint32_t height)
    {
        // Each pixel's red and green are its x and y, wrapping past 255, with blue and alpha
        // fixed.
        Serve(path, TestPictures::Png(width, height, [](uint32_t x, uint32_t y) {
                  return std::array<uint8_t, 4>{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9, 255};
              }),
              200, "image/png");
    }
    std::string Url(const std::string& path) const { return server_.Url(path); }
    static std::string Feed(const std::string& entries) { return "<ads>" + entries + "</ads>"; }
    // The links go into the XML unescaped, so one holding an ampersand or a less-than sign would
    // change or break the markup.
    static std::string Entry(const std::string& storeLink, const std::string& imageLink)
    {
        return "<ad><adstorelink>" + storeLink + "</adstorelink><adimagelink>" + imageLink + "</adimagelink></ad>";
    }

    // The loading scene with the manager and these two feed addresses.
    game::CrossPromotionManager& PlaceManager(const std::string& iconFeed, const std::string& popUpFeed)
    {
        iconFeed_ = iconFeed;
        popUpFeed_ = popUpFeed;
        rt_->Scenes().LoadNow("Loading");
        // A manager survives scene loads, so a second call in the same process returns the first
        // manager with its old addresses. Call Restart before placing one with other feeds.
        return *game::CrossPromotionManager::Instance();
    }

    // Frames of 1/100 s with the wall clock running too, so the loopback
    // server can answer, until `done` holds or `limitSeconds` of wall time pass.
    template <class Done>
    bool RunUntil(Done done, double limitSeconds = 10.0)
    {
        // The condition is tested before the first frame, so no frame runs if it already holds.
        // Each pass adds 10 ms of game time but sleeps only about 1 ms, so game time can run well
        // ahead of the wall clock that the limit is measured on.
        const auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limitSeconds)
                return false;
            rt_->Frame(Dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Until neither feed has anything left to do.
    bool Settle(double limitSeconds = 10.0)
    {
        // With no live request this holds at once, so the downloads must have been started before
        // the call. The extra frame lets the game act on the last result; on a timeout it is
        // skipped and false is returned.
        return RunUntil([this] { return client_->LiveRequestCount() == 0; }, limitSeconds) &&
               (rt_->Frame(Dt), true);
    }

    // The menu with both views as a scene lays them out.
    void BuildMenu(engine::Runtime& r)
    {
        engine::SceneObject& icon = r.CreateObject("CPIconAd");
        icon.AddComponent<engine::Image>();
        auto& iconButton = icon.AddComponent<engine::Button>();
        auto& iconView = icon.AddComponent<game::CPIconAd>();
        iconButton.AddOnClick([&iconView] { iconView.OnAdClick(); });

        engine::SceneObject& popUp = r.CreateObject("CPPopUpAd");
        auto& view = popUp.AddComponent<game::CPPopUpAd>();
        engine::SceneObject& background = popUp.CreateChild("Bg");
        view.BgImage = &background.AddComponent<engine::Image>();
        view.BgImage->Color = {0.0f, 0.0f, 0.0f, 0.6f};
        view.AdHolder = &popUp.CreateChild("AdHolder");
        view.AdImage = &view.AdHolder->AddComponent<engine::Image>();
        view.CloseIcon = &view.AdHolder->CreateChild("CloseIcon");
        view.CountDownText = &view.AdHolder->CreateChild("CountDownText");
        view.CountDownText->AddComponent<engine::Text>();
        view.IsWaitForCountDownToCloseAd = menuCountDown_;
        view.CountDownTime = menuCountDownTime_;
    }
    // Looks the view up afresh on each call, so it stays right after the menu is reloaded. There
    // is no null check: the menu scene must be loaded.
    game::CPIconAd& Icon() { return *rt_->FindRoot("CPIconAd")->GetComponent<game::CPIconAd>(); }
    game::CPPopUpAd& PopUp() { return *rt_->FindRoot("CPPopUpAd")->GetComponent<game::CPPopUpAd>(); }
    engine::Text& CountDownLabel() { return *PopUp().CountDownText->GetComponent<engine::Text>(); }

    static constexpr double Dt = 0.01;
    engine::Runtime& Rt() { return *rt_; }
    platform::HeadlessDevice& Device() { return *device_; }
    platform::CurlHttpClient& Client() { return *client_; }
    LoopbackServer& Server() { return server_; }

    bool menuCountDown_ = false;
    float menuCountDownTime_ = 3.0f;

private:
    LoopbackServer server_;
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::string iconFeed_;
    std::string popUpFeed_;
    // Left to themselves these would be destroyed in reverse, client first. EndProcess sets the
    // needed order by hand, so it has to run before the fixture goes.
    std::unique_ptr<engine::Runtime> rt_;
    std::unique_ptr<platform::HeadlessDevice> device_;
    std::unique_ptr<platform::CurlHttpClient> client_;
};
