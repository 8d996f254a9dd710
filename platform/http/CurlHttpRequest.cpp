/*
 * Carries one GET from set-up to outcome. Start configures the easy handle and adds it to the
 * client's multi; Write then gathers the body during polls, and Finish turns libcurl's result into
 * text, a picture or an error. Abandon ends the request when the client goes first. Whichever way
 * it ends, the easy handle stays until the destructor.
 */
#include "platform/http/CurlHttpRequest.h"

#include "platform/http/CurlHttpClient.h"

#include <algorithm>

namespace platform {

CurlHttpRequest::CurlHttpRequest(CurlHttpClient& client, BodyKind kind, size_t maxBytes)
    : client_(&client), kind_(kind), maxBytes_(maxBytes)
{
}

CurlHttpRequest::~CurlHttpRequest()
{
    // The handle must leave the multi before it is freed. After Abandon the client is null, so
    // only the freeing remains.
    Detach();
    if (client_) {
        client_->Forget(*this);
    }
    if (easy_) {
        curl_easy_cleanup(easy_);
    }
}

void CurlHttpRequest::Start(const std::string& url, long timeoutMs)
{
    if (url.empty()) {
        Fail("no address to download from");
        return;
    }
    if (url.find('\0') != std::string::npos) {
        // libcurl reads a C string: the address would be cut at the NUL.
        Fail("address contains a NUL byte");
        return;
    }
    easy_ = client_->Multi() ? curl_easy_init() : nullptr;
    if (!easy_) {
        Fail("could not start a transfer");
        return;
    }
    // libcurl copies the URL and user agent, but keeps the plain pointers to errorBuffer_ and this
    // object, so the request must stay at one address while the handle exists.
    const HttpClientSettings& s = client_->Settings();
    const curl_off_t cap = static_cast<curl_off_t>(maxBytes_);
    // Every option must hold; a libcurl without one of them is not safe to use.
    const CURLcode results[] = {
        curl_easy_setopt(easy_, CURLOPT_PRIVATE, this),
        curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_),
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str()),
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L),
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https"),
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"),
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L),
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, s.MaxRedirects),
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, s.ConnectTimeoutMs),
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, timeoutMs),
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, s.LowSpeedBytesPerSecond),
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, s.LowSpeedSeconds),
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L),
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L),
        // Stops early when the server announces too much; the write callback
        // counts what really comes, which a chunked body never announces.
        curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, cap),
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlHttpRequest::Write),
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this),
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(easy_, CURLOPT_USERAGENT, s.UserAgent.c_str()),
    };
    for (const CURLcode result : results) {
        if (result != CURLE_OK) {
            Fail(std::string("could not set up the transfer: ") + curl_easy_strerror(result));
            return;
        }
    }
    const CURLMcode added = curl_multi_add_handle(client_->Multi(), easy_);
    if (added != CURLM_OK) {
        Fail(std::string("could not start the transfer: ") + curl_multi_strerror(added));
        return;
    }
    isInMulti_ = true;
}

size_t CurlHttpRequest::Write(char* data, size_t size, size_t count, void* self)
{
    auto& request = *static_cast<CurlHttpRequest*>(self);
    const size_t bytes = size * count;
    // The body never exceeds the cap, so the subtraction cannot wrap. With a cap of 262144 and
    // 262000 bytes held, 144 fit and a block of 145 is refused whole.
    if (bytes > request.maxBytes_ - request.body_.size()) {
        request.isOverCap_ = true;
        return 0; // anything but `bytes` ends the transfer
    }
    request.body_.append(data, bytes);
    return bytes;
}

void CurlHttpRequest::Finish(CURLcode result)
{
    // Detaching leaves the easy handle valid, so the status can still be read, for failed
    // transfers too.
    Detach();
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status_);
    if (result != CURLE_OK) {
        // Write's refusal reaches here as a general write error, so the flag is what tells it from
        // other failures; an announced size over the cap has its own code.
        if (isOverCap_ || result == CURLE_FILESIZE_EXCEEDED) {
            Fail("response larger than " + std::to_string(maxBytes_) + " bytes");
        } else {
            Fail(errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : std::string(curl_easy_strerror(result)));
        }
        return;
    }
    // A 404 is a successful transfer to libcurl, so it is turned into a failure here. The body
    // stays readable, but is not decoded.
    if (status_ >= 400) {
        Fail("HTTP " + std::to_string(status_));
        return;
    }
    if (kind_ == BodyKind::Picture) {
        // A body that does not decode leaves the picture null and the reason in pictureError_; the
        // request still counts as done, not failed.
        picture_ = client_->Decoder().Decode(body_, pictureError_);
    }
    isDone_ = true;
}

void CurlHttpRequest::Abandon()
{
    // Must come before client_ is cleared, because Detach gets the multi from it.
    Detach();
    client_ = nullptr;
    // A request that had already ended keeps its outcome.
    if (!isDone_) {
        Fail("request cancelled: the HTTP client was shut down");
    }
}

void CurlHttpRequest::Fail(const std::string& error)
{
    error_ = error;
    isFailed_ = true;
    isDone_ = true;
}

void CurlHttpRequest::Detach()
{
    // The flag makes repeated calls harmless: Finish detaches, and the destructor calls this
    // again.
    if (isInMulti_ && client_) {
        curl_multi_remove_handle(client_->Multi(), easy_);
    }
    isInMulti_ = false;
}

} // namespace platform
