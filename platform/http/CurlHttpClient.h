#pragma once
#include "engine/Runtime.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpClientSettings.h"
#include "platform/picture/PictureDecoder.h"

#include <memory>
#include <vector>

namespace platform {

class CurlHttpRequest;

// The HTTP client on libcurl's multi interface. It never blocks and has no
// thread of its own: the main loop polls it once a frame (add it with
// Runtime::AddPoller, remove it before it goes) and finished requests are
// completed, pictures decoded, inside that poll. Every request is http or
// https only, redirects included, with at most MaxRedirects of them, TLS
// verified, and the time, speed and size bounds of its settings.
//
// Wiring: make one with its settings, then
//   runtime.Provide<platform::HttpClient>(&client); runtime.AddPoller(client);
// and before it is destroyed
//   runtime.RemovePoller(client); runtime.Provide<platform::HttpClient>(nullptr);
class CurlHttpClient : public HttpClient, public engine::FramePoller {
public:
    // Pictures go through `decoder`, or through SDL2_image with the settings'
    // picture limits when none is given.
    explicit CurlHttpClient(HttpClientSettings settings = {}, std::unique_ptr<PictureDecoder> decoder = nullptr);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::unique_ptr<HttpRequest> GetText(const std::string& url) override;
    std::unique_ptr<HttpRequest> GetPicture(const std::string& url) override;
    void PollFrame() override;

    const HttpClientSettings& Settings() const { return settings_; }
    // Requests that are still alive (running or done but not yet dropped).
    size_t LiveRequestCount() const { return live_.size(); }
    // Transfers that libcurl is still working on.
    int RunningTransferCount() const { return running_; }

private:
    friend class CurlHttpRequest;
    // The multi handle; libcurl declares CURLM as void to its users.
    void* Multi() const { return multi_; }
    PictureDecoder& Decoder() { return *decoder_; }
    void Forget(CurlHttpRequest& request);

    HttpClientSettings settings_;
    std::unique_ptr<PictureDecoder> decoder_;
    void* multi_ = nullptr;
    std::vector<CurlHttpRequest*> live_;
    int running_ = 0;
};

} // namespace platform
