/*
 * Runs downloads through one libcurl multi handle, advanced only by PollFrame. The caller owns
 * each request, while live_ keeps a plain pointer to it until its destructor calls Forget. A
 * finished transfer is matched to its request through the private pointer stored on its easy
 * handle.
 */
#include "platform/http/CurlHttpClient.h"

#include "platform/http/CurlHttpRequest.h"
#include "platform/picture/SdlPictureDecoder.h"

#include <curl/curl.h>

#include <algorithm>

namespace platform {

// settings_ is declared before decoder_, so it is already filled when the default decoder reads
// it; the parameter has been moved from by then.
CurlHttpClient::CurlHttpClient(HttpClientSettings settings, std::unique_ptr<PictureDecoder> decoder)
    : settings_(std::move(settings))
    , decoder_(decoder ? std::move(decoder) : std::make_unique<SdlPictureDecoder>(settings_.Pictures))
{
    // Reference-counted by libcurl; paired with the cleanup in the destructor.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient()
{
    // Requests may outlive the client; they end failed and no longer reach it.
    const std::vector<CurlHttpRequest*> live = live_;
    for (CurlHttpRequest* request : live) {
        request->Abandon();
    }
    // Abandoned requests no longer know the client and will not call Forget, so the list is
    // emptied here.
    live_.clear();
    if (multi_) {
        curl_multi_cleanup(multi_);
    }
    curl_global_cleanup();
}

std::unique_ptr<HttpRequest> CurlHttpClient::GetText(const std::string& url)
{
    // Listed before Start, so a request that fails at once is also counted until its owner drops
    // it.
    auto request = std::make_unique<CurlHttpRequest>(*this, CurlHttpRequest::BodyKind::Text, settings_.MaxTextBytes);
    live_.push_back(request.get());
    request->Start(url, settings_.TextTimeoutMs);
    return request;
}

std::unique_ptr<HttpRequest> CurlHttpClient::GetPicture(const std::string& url)
{
    auto request =
        std::make_unique<CurlHttpRequest>(*this, CurlHttpRequest::BodyKind::Picture, settings_.MaxPictureBytes);
    live_.push_back(request.get());
    request->Start(url, settings_.PictureTimeoutMs);
    return request;
}

void CurlHttpClient::PollFrame()
{
    if (!multi_) {
        return;
    }
    curl_multi_perform(multi_, &running_);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        CurlHttpRequest* request = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
        // The message points into the multi; read it before Finish removes the handle.
        const CURLcode result = message->data.result;
        // The pointer is only compared, not followed, until it is known to be a live request.
        if (request && std::find(live_.begin(), live_.end(), request) != live_.end()) {
            request->Finish(result);
        }
    }
}

void CurlHttpClient::Forget(CurlHttpRequest& request)
{
    live_.erase(std::remove(live_.begin(), live_.end(), &request), live_.end());
}

} // namespace platform
