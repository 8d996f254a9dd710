/*
 * Runs the HTTP client against a server on the loopback address whose routes misbehave in set
 * ways: endless bodies, redirect loops, stalled transfers, broken pictures. The fixture registers
 * the routes and starts the server, each test makes its own client, and Await polls that client
 * until a request is done. The tests then read the outcome from the request object: status, text,
 * picture or the reason for failure. The last test covers lifetimes, with the request dropped
 * before the client and the client before the request.
 */
#include "LoopbackServer.h"
#include "TestPictures.h"
#include "platform/http/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using platform::CurlHttpClient;
using platform::HttpClientSettings;
using platform::HttpRequest;

namespace {

// The game's limits with the time-outs cut down so that the slow cases end
// in seconds.
HttpClientSettings FastSettings()
{
    // The size caps keep their defaults. The low-speed window of 2 s has to stay shorter than the
    // 4 s total, or a stalled transfer would end with the total time-out's message instead of its
    // own.
    HttpClientSettings s;
    s.ConnectTimeoutMs = 2000;
    s.TextTimeoutMs = 4000;
    s.PictureTimeoutMs = 4000;
    s.LowSpeedBytesPerSecond = 100;
    s.LowSpeedSeconds = 2;
    return s;
}

// Each test gets a fresh fixture and so a fresh server. Handlers that stream without end check
// IsStopping(), since otherwise they could keep a server thread busy while the server is trying to
// shut down.
class CurlHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& routes = server_.Routes();
        routes.Get("/feed.xml", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<ads><ad/></ads>", "text/xml");
        });
        routes.Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
            // Each pixel holds its own coordinates as red and green, so a test can tell from the
            // values whether rows or columns were swapped.
            res.set_content(TestPictures::Png(4, 3, [](uint32_t x, uint32_t y) {
                return std::array<uint8_t, 4>{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255};
            }), "image/png");
        });
        routes.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/feed.xml"); });
        // The body is the same feed that /feed.xml serves, so the status alone has to make the
        // request fail.
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<ads><ad/></ads>", "text/xml");
        });
        routes.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        routes.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        routes.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        // Points back at this server's own port, where something does listen. A failure therefore
        // comes from the scheme and not from a refused connection.
        routes.Get("/to-other-scheme", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("dict://127.0.0.1:" + std::to_string(server_.Port()) + "/x");
        });
        routes.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            // The second is waited out in 100 slices of 10 ms so that a stopping server is noticed
            // quickly. One byte a second is far below the floor of 100, which must end the
            // transfer after about 2 s.
            res.set_chunked_content_provider("text/xml", [this](size_t, httplib::DataSink& sink) {
                // One byte a second, for as long as anyone listens.
                for (int waited = 0; waited < 100 && !server_.IsStopping(); ++waited)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return !server_.IsStopping() && sink.write("<", 1);
            });
        });
        routes.Get("/slow-but-steady", [this](const httplib::Request&, httplib::Response& res) {
            // 500 bytes a second: above the low-speed floor, under the total time-out.
            res.set_chunked_content_provider("text/xml", [this](size_t, httplib::DataSink& sink) {
                // Fifty bytes every 100 ms come to about 2000 bytes in the 4 s allowed, nowhere
                // near the text cap, so the total time-out is the limit left to end it.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const std::string block(50, ' ');
                return !server_.IsStopping() && sink.write(block.data(), block.size());
            });
        });
        routes.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            // A chunked reply announces no length, so the client can find out that it is too large
            // only by counting what arrives.
            res.set_chunked_content_provider("text/xml", [this](size_t, httplib::DataSink& sink) {
                const std::string block(16384, 'a');
                return !server_.IsStopping() && sink.write(block.data(), block.size());
            });
        });
        routes.Get("/ten-gigabytes", [this](const httplib::Request&, httplib::Response& res) {
            // Here the length is announced up front, unlike in /endless. Starting from size_t{10}
            // keeps the product out of int, which 10,000,000,000 would overflow.
            res.set_content_provider(size_t{10} * 1000 * 1000 * 1000, "image/png",
                                     [this](size_t, size_t, httplib::DataSink& sink) {
                                         const std::string block(16384, 'a');
                                         return !server_.IsStopping() && sink.write(block.data(), block.size());
                                     });
        });
        // A well-formed feed of just over 1 MiB, four times the text cap of 262144 bytes. Nothing
        // but its size stands against it.
        routes.Get("/many-ads", [](const httplib::Request&, httplib::Response& res) {
            std::string body = "<ads>";
            while (body.size() < 1024 * 1024)
                body += "<ad><adstorelink>market://x</adstorelink><adimagelink>http://x/</adimagelink></ad>";
            res.set_content(body + "</ads>", "text/xml");
        });
        // A tiny file that claims 100000 by 100000 pixels. It passes the byte cap, yet at four
        // bytes a pixel it would decode to 40 GB, so it has to be turned down on its stated
        // dimensions.
        routes.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(TestPictures::PngHeaderOnly(100000, 100000), "image/png");
        });
        routes.Get("/truncated.jpg", [](const httplib::Request&, httplib::Response& res) {
            const std::string jpeg = TestPictures::Jpeg16x12();
            res.set_content(jpeg.substr(0, jpeg.size() * 2 / 3), "image/jpeg");
        });
        routes.Get("/not-a-picture", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>no</html>", "image/png");
        });
        // Sends about 50 bytes a second, under the low-speed floor of 100. The client would give
        // up after some 2 s, so a test that needs this request still running must finish with it
        // well before that.
        routes.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/xml", [this](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return !server_.IsStopping() && sink.write(" ", 1);
            });
        });
        // Started last, so no request can arrive before its route exists.
        server_.Start();
    }

    // Polls as the main loop would, until the request is done or `limit` has passed.
    static double Await(CurlHttpClient& client, const HttpRequest& request, double limitSeconds = 20.0)
    {
        // Returns the seconds waited whether or not the request finished, so callers check
        // IsDone() themselves. The default of 20 s lies far beyond the 4 s time-outs; reaching it
        // means the client's own limits did not work.
        const auto start = std::chrono::steady_clock::now();
        double elapsed = 0.0;
        while (!request.IsDone() && elapsed < limitSeconds) {
            client.PollFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        return elapsed;
    }

    LoopbackServer server_;
};

TEST_F(CurlHttpClientTest, TextAndPictureArrive)
{
    CurlHttpClient client(FastSettings());
    // Both requests are started before either is awaited. The polling is per client, so the
    // picture may already be done when its turn comes, and the second Await then returns at once.
    auto text = client.GetText(server_.Url("/moved"));
    auto picture = client.GetPicture(server_.Url("/picture.png"));
    Await(client, *text);
    Await(client, *picture);

    EXPECT_FALSE(text->IsFailed()) << text->ErrorText();
    EXPECT_EQ(text->StatusCode(), 200);
    EXPECT_EQ(text->Text(), "<ads><ad/></ads>");
    EXPECT_EQ(text->ErrorText(), "");
    EXPECT_FALSE(text->Picture());

    ASSERT_FALSE(picture->IsFailed()) << picture->ErrorText();
    ASSERT_TRUE(picture->Picture()) << picture->PictureError();
    EXPECT_EQ(picture->Picture()->Width, 4);
    EXPECT_EQ(picture->Picture()->Height, 3);
    // Pixel (3, 2) is the last one: rows top first.
    const auto& px = picture->Picture()->Pixels;
    // The last four bytes are the final RGBA pixel. With rows stored bottom first they would be 3,
    // 0, 7, 255 instead.
    EXPECT_EQ(std::vector<uint8_t>(px.end() - 4, px.end()), (std::vector<uint8_t>{3, 2, 7, 255}));
}

// Every case ends inside its time-out with the reason it ended, and no body
// grows past its cap. The times are printed, never asserted.
TEST_F(CurlHttpClientTest, HostileServersEndWithTheirReason)
{
    struct Case {
        const char* Path;
        bool IsPicture;
        const char* Error;        // part of ErrorText(); empty when the request does not fail
        const char* PictureError; // part of PictureError() for a picture that does not decode
    };
    // The caps are written out as 262144 and 8388608, not taken from the settings, so a changed
    // default shows up here. /endless and /ten-gigabytes run as both kinds because text and
    // pictures have separate caps.
    const std::vector<Case> cases{
        {"/missing", false, "HTTP 404", ""},
        {"/broken", true, "HTTP 500", ""},
        {"/loop", false, "Maximum (5) redirects followed", ""},
        {"/to-file", false, "file", ""},
        {"/to-other-scheme", false, "dict", ""},
        {"/trickle", false, "Operation too slow", ""},
        {"/slow-but-steady", false, "timed out after", ""},
        {"/endless", false, "response larger than 262144 bytes", ""},
        {"/endless", true, "response larger than 8388608 bytes", ""},
        {"/ten-gigabytes", false, "response larger than 262144 bytes", ""},
        {"/ten-gigabytes", true, "response larger than 8388608 bytes", ""},
        {"/many-ads", false, "response larger than 262144 bytes", ""},
        {"/huge.png", true, "", "100000x100000 is over the size limit"},
        {"/truncated.jpg", true, "", "cut short"},
        {"/not-a-picture", true, "", "not a PNG or JPEG"},
    };
    const HttpClientSettings settings = FastSettings();
    // One client serves the whole table, so each row after the first also shows that the failure
    // before it left the client usable.
    CurlHttpClient client(settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        auto request = c.IsPicture ? client.GetPicture(server_.Url(c.Path)) : client.GetText(server_.Url(c.Path));
        const double seconds = Await(client, *request);
        ASSERT_TRUE(request->IsDone());
        const bool shouldFail = *c.Error != '\0';
        EXPECT_EQ(request->IsFailed(), shouldFail);
        EXPECT_NE(request->ErrorText().find(c.Error), std::string::npos) << request->ErrorText();
        EXPECT_LE(request->Text().size(), c.IsPicture ? settings.MaxPictureBytes : settings.MaxTextBytes);
        if (!shouldFail) {
            // A body that arrives whole but cannot be decoded is not a failed request: IsFailed()
            // stays false, Picture() is empty and PictureError() says why.
            EXPECT_FALSE(request->Picture());
            EXPECT_NE(request->PictureError().find(c.PictureError), std::string::npos) << request->PictureError();
        }
        std::printf("[ hostile ] %-18s %-7s %6.2f s  %s\n", c.Path, c.IsPicture ? "picture" : "text", seconds,
                    shouldFail ? request->ErrorText().c_str() : request->PictureError().c_str());
    }
}

TEST_F(CurlHttpClientTest, AddressesThatCannotBeFetched)
{
    CurlHttpClient client(FastSettings());
    // A port nobody listens on: bind one and close it again.
    int closedPort = 0;
    {
        // Binding to port 0 lets the system choose a free port, and getsockname reads the choice
        // back in network byte order. The socket never listens and is closed at once, so a
        // connection to that port should be refused.
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        closedPort = ntohs(address.sin_port);
        ::close(probe);
    }
    struct Case {
        std::string Url;
        const char* Error;
    };
    // The explicit length of 35 keeps the NUL and the 17 characters after it; built from the bare
    // literal, the string would end at the NUL. "onnect" matches the word with either a capital or
    // a small c.
    const std::vector<Case> cases{
        {"", "no address"},
        {std::string("http://127.0.0.1/\0http://elsewhere/", 35), "NUL"},
        {"file:///etc/passwd", "file"},
        {"ftp://127.0.0.1/", "ftp"},
        {"gopher://127.0.0.1/", "gopher"},
        {"  " + server_.Url("/feed.xml"), ""},   // libcurl's own reason for a malformed address
        {"not an address", ""},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "onnect"},
        // TLS is verified: a plain-HTTP server does not pass as an HTTPS one.
        {"https://127.0.0.1:" + std::to_string(server_.Port()) + "/feed.xml", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Url);
        // Even an address that is refused outright gives back a request object, which ends as
        // failed with a reason, so callers need no separate path for it.
        auto request = client.GetText(c.Url);
        const double seconds = Await(client, *request);
        ASSERT_TRUE(request->IsDone());
        EXPECT_TRUE(request->IsFailed());
        EXPECT_FALSE(request->ErrorText().empty());
        EXPECT_NE(request->ErrorText().find(c.Error), std::string::npos) << request->ErrorText();
        std::printf("[ refused ] %.2f s  %s\n", seconds, request->ErrorText().c_str());
    }
}

TEST_F(CurlHttpClientTest, DroppingARunningRequestStopsAndFreesIt)
{
    CurlHttpClient client(FastSettings());
    auto request = client.GetText(server_.Url("/hold"));
    // About 100 ms of polling gets the transfer under way while staying well inside the 2 s
    // low-speed window.
    for (int i = 0; i < 50; ++i) {
        client.PollFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(client.LiveRequestCount(), 1u);
    // Dropping the last reference takes the request off the live count immediately. The transfer
    // count is checked only after one more PollFrame.
    request.reset();
    EXPECT_EQ(client.LiveRequestCount(), 0u);
    client.PollFrame();
    EXPECT_EQ(client.RunningTransferCount(), 0);

    // The client going first leaves its requests failed, not dangling.
    auto client2 = std::make_unique<CurlHttpClient>(FastSettings());
    auto orphan = client2->GetText(server_.Url("/hold"));
    client2->PollFrame();
    // The request is still held here, so it must be done, failed and readable with its client
    // gone. A loop waiting on IsDone() would otherwise never end.
    client2.reset();
    EXPECT_TRUE(orphan->IsDone());
    EXPECT_TRUE(orphan->IsFailed());
    EXPECT_NE(orphan->ErrorText().find("cancelled"), std::string::npos);
}

} // namespace
