#pragma once
#include "platform/http/HttpRequest.h"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace platform {

class CurlHttpClient;

// One GET as a libcurl easy handle inside the client's multi handle. Lives
// as long as its owner keeps it; its destructor takes the handle out of the
// multi and frees it, so a request dropped half-way stops at once.
class CurlHttpRequest : public HttpRequest {
public:
    enum class BodyKind { Text, Picture };

    CurlHttpRequest(CurlHttpClient& client, BodyKind kind, size_t maxBytes);
    ~CurlHttpRequest() override;
    CurlHttpRequest(const CurlHttpRequest&) = delete;
    CurlHttpRequest& operator=(const CurlHttpRequest&) = delete;

    bool IsDone() const override { return isDone_; }
    bool IsFailed() const override { return isFailed_; }
    const std::string& ErrorText() const override { return error_; }
    long StatusCode() const override { return status_; }
    const std::string& Text() const override { return body_; }
    const std::shared_ptr<engine::Texture>& Picture() const override { return picture_; }
    const std::string& PictureError() const override { return pictureError_; }

    // Sets the handle up and hands it to the multi. A request that cannot
    // start is done at once, failed, with the reason.
    void Start(const std::string& url, long timeoutMs);
    // The multi handle reported the transfer over.
    void Finish(CURLcode result);
    // The client goes away first: the request ends, failed.
    void Abandon();
    CURL* Easy() const { return easy_; }

private:
    static size_t Write(char* data, size_t size, size_t count, void* self);
    void Fail(const std::string& error);
    void Detach();

    CurlHttpClient* client_;
    BodyKind kind_;
    size_t maxBytes_;
    CURL* easy_ = nullptr;
    bool isInMulti_ = false;
    bool isDone_ = false;
    bool isFailed_ = false;
    bool isOverCap_ = false;
    long status_ = 0;
    std::string body_;
    std::string error_;
    std::shared_ptr<engine::Texture> picture_;
    std::string pictureError_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

} // namespace platform
