/*
 * Runs the HTTP client against small servers started inside the tests, so no outside network is
 * needed. A scripted RawServer hands out exact bytes, breaks off, stays silent or redirects, and
 * its recorded requests show what the client sent; one test uses an httplib TLS server instead.
 * Text fetches are judged by result and body. Downloads are judged by what is left in a temporary
 * folder: a failed one must leave the old file unchanged and nothing else beside it. Timeouts and
 * the extra CA file are set outside the individual requests, so the fixture resets both after each
 * test.
 */
#include "online/HttpClient.h"
#include "online/RawServer.h"
#include "support/TempFolder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <QDir>
#include <sys/stat.h>

namespace {

class HttpClientTest : public ::testing::Test
{
protected:
    // Short limits keep the silent and trickling server tests well inside their ten second bounds.
    void SetUp() override { SetHttpTimeouts({2, 1}); }
    void TearDown() override
    {
        SetHttpTimeouts(HttpTimeouts());
        // Undoes what the TLS test sets. TearDown also runs after a failed ASSERT, so a test that
        // ends early cannot pass its trusted certificate on to the next one.
        SetHttpExtraCaFile("");
    }
};

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Files in the folder other than the given one (a temporary file left behind would show).
int OtherFiles(const TempFolder& folder, const std::string& name)
{
    QDir dir(QString::fromStdString(folder.path()));
    int n = 0;
    // Hidden is needed because entryList otherwise skips dot files, and a leftover temporary file
    // might be one. Subdirectories are not counted.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.toStdString() != name)
            ++n;
    return n;
}

TEST(HttpRequestUrl, SchemeDecidesAndServerNameStays)
{
    const struct
    {
        const char* host;
        const char* url;
    } cases[] = {
        {"http://db.example", "http://db.example/a?b=1"},
        {"https://db.example", "https://db.example/a?b=1"},
        {"db.example", "http://db.example/a?b=1"},
        {"http://127.0.0.1:8470/", "http://127.0.0.1:8470/a?b=1"},
        {"xhttps://db.example", "https://xdb.example/a?b=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpRequestUrl(c.host, "a?b=1"), c.url) << c.host;
}

TEST_F(HttpClientTest, TextBodiesArriveByteForByteWithoutNul)
{
    // The 128 byte values from 0x80 to 0xFF must come back unchanged, which shows that the client
    // does no character set conversion on text.
    std::string high;
    for (int b = 128; b < 256; ++b)
        high += static_cast<char>(b);
    // The length 6 is given because a plain literal would end at its first NUL. Of the six bytes
    // the three NULs are dropped, leaving "abc"; CR and LF stay.
    const struct
    {
        std::string body;
        std::string expected;
    } cases[] = {
        {std::string("a\0b\0\0c", 6), "abc"},
        {high, high},
        {"", ""},
        {"<DVDDB>\r\n</DVDDB>", "<DVDDB>\r\n</DVDDB>"},
    };
    for (const auto& c : cases) {
        // A new server per row keeps the request list at one entry, so index 0 is this row's
        // request.
        RawServer server(
            [&](int fd, const std::string&, const auto&) { RawServer::Send(fd, RawServer::Answer(c.body)); });
        std::string answer;
        EXPECT_TRUE(HttpGetText(server.Host(), "partner/x.php?a=1", answer));
        EXPECT_EQ(answer, c.expected);
        ASSERT_EQ(server.Requests().size(), 1u);
        const std::string request = server.Requests()[0];
        // rfind with position 0 matches at the start only, so this is a prefix test of the request
        // line.
        EXPECT_EQ(request.rfind("GET /partner/x.php?a=1 HTTP/1.1\r\n", 0), 0u) << request;
        EXPECT_NE(request.find("User-Agent: lindenkontor/1.0\r\n"), std::string::npos) << request;
    }
}

TEST_F(HttpClientTest, ErrorStatusIsAFailure)
{
    RawServer server([](int fd, const std::string&, const auto&) {
        RawServer::Send(fd, RawServer::Answer("<html><body>Not Found</body></html>", "404 Not Found"));
    });
    std::string answer;
    EXPECT_FALSE(HttpGetText(server.Host(), "x", answer));

    TempFolder folder;
    const std::string cover = folder.file("dvd1.jpg");
    // The old picture is there before the failed download, so the test would notice if the 404
    // page replaced it or if the target were emptied first.
    TempFolder::write(cover, "old picture");
    EXPECT_FALSE(HttpDownloadFile(server.Host(), "x", cover));
    EXPECT_EQ(TempFolder::read(cover), "old picture");
    EXPECT_EQ(OtherFiles(folder, "dvd1.jpg"), 0);
}

TEST_F(HttpClientTest, AnswerKeepsStatusBodyRetryAfterAndSendsHeaders)
{
    // The call succeeds for the 200 row alone, but status and body are filled in for the failures
    // too. retryAfterSeconds takes a plain number such as 3; a missing header and the date form
    // both give -1.
    const struct
    {
        std::string status;
        std::string extraHeaders;
        bool ok;
        long code;
        long retryAfter;
    } cases[] = {
        {"200 OK", "", true, 200, -1},
        {"401 Unauthorized", "", false, 401, -1},
        {"429 Too Many Requests", "Retry-After: 3\r\n", false, 429, 3},
        {"503 Service Unavailable", "Retry-After: Wed, 21 Oct 2026 07:28:00 GMT\r\n", false, 503, -1},
    };
    for (const auto& c : cases) {
        RawServer server([&](int fd, const std::string&, const auto&) {
            RawServer::Send(fd, RawServer::Answer("{\"status_code\":7}", c.status, c.extraHeaders));
        });
        HttpRequestOptions options;
        options.headers = {"Authorization: Bearer abc.def", "Accept: application/json"};
        options.userAgent = "flimo3/9 (https://example.org)";
        HttpAnswer answer;
        EXPECT_EQ(HttpGet(server.Host(), "3/movie/1", options, answer), c.ok) << c.status;
        EXPECT_EQ(answer.status, c.code);
        EXPECT_EQ(answer.body, "{\"status_code\":7}");
        EXPECT_EQ(answer.retryAfterSeconds, c.retryAfter) << c.status;
        ASSERT_EQ(server.Requests().size(), 1u);
        const std::string request = server.Requests()[0];
        for (const char* line : {"Authorization: Bearer abc.def\r\n", "Accept: application/json\r\n",
                                 "User-Agent: flimo3/9 (https://example.org)\r\n", "Cache-Control: no-cache\r\n"})
            EXPECT_NE(request.find(line), std::string::npos) << line;
    }

    // Nothing is expected to listen on port 1, so no answer arrives. Status 0 lets a caller tell
    // this from an HTTP error, which has a real code.
    HttpAnswer none;
    EXPECT_FALSE(HttpGet("http://127.0.0.1:1", "x", {}, none));
    EXPECT_EQ(none.status, 0);
}

TEST_F(HttpClientTest, RefusedConnectionFails)
{
    // The inner block destroys the server before the request is made. Its port was valid a moment
    // ago but has no listener now, so the connection is refused instead of timing out.
    int port = 0;
    {
        RawServer gone([](int, const std::string&, const auto&) {});
        port = gone.Port();
    }
    std::string answer;
    EXPECT_FALSE(HttpGetText("http://127.0.0.1:" + std::to_string(port), "x", answer));
}

TEST_F(HttpClientTest, SilentServerTimesOut)
{
    // The handler accepts the request and never answers. It polls stopping so that it can return
    // when the server shuts down.
    RawServer server([](int fd, const std::string&, const std::atomic<bool>& stopping) {
        while (!stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    const auto start = std::chrono::steady_clock::now();
    std::string answer;
    EXPECT_FALSE(HttpGetText(server.Host(), "x", answer));
    // The bound is deliberately wide: it proves that the call gives up, not the exact timeout, and
    // so tolerates a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(HttpClientTest, RedirectsAreFollowedUpToFive)
{
    // The space after the path in each prefix makes it match the whole path. "/new" falls through
    // to the last branch and gets the final text.
    RawServer server([](int fd, const std::string& request, const auto&) {
        if (request.rfind("GET /old ", 0) == 0)
            RawServer::Send(fd, RawServer::Answer("", "302 Found", "Location: /new\r\n"));
        else if (request.rfind("GET /loop ", 0) == 0)
            RawServer::Send(fd, RawServer::Answer("", "302 Found", "Location: /loop\r\n"));
        else
            RawServer::Send(fd, RawServer::Answer("moved here"));
    });
    std::string answer;
    EXPECT_TRUE(HttpGetText(server.Host(), "old", answer));
    EXPECT_EQ(answer, "moved here");

    // The server already holds the requests of the first fetch, so the loop is counted from here.
    // One original request plus five followed redirects make 6; the sixth answer redirects again
    // and the call fails.
    const size_t before = server.Requests().size();
    answer.clear();
    EXPECT_FALSE(HttpGetText(server.Host(), "loop", answer));
    EXPECT_EQ(server.Requests().size() - before, 6u);
}

TEST_F(HttpClientTest, OversizedTextFails)
{
    // One byte above the limit is the smallest body that must be refused. The answer may hold a
    // part of it, but never more than the limit.
    RawServer server([](int fd, const std::string&, const auto&) {
        RawServer::Send(fd, RawServer::Answer(std::string(kHttpTextLimit + 1, 'x')));
    });
    std::string answer;
    EXPECT_FALSE(HttpGetText(server.Host(), "x", answer));
    EXPECT_LE(answer.size(), static_cast<size_t>(kHttpTextLimit));
}

TEST_F(HttpClientTest, DownloadWritesTheFileAndReportsProgress)
{
    // The 70000 bytes repeat 0 to 255, so lost or swapped chunks would show. They also contain
    // NULs, which a download must keep although a text fetch drops them.
    std::string body;
    for (int i = 0; i < 70000; ++i)
        body += static_cast<char>(i % 256);
    RawServer server(
        [&](int fd, const std::string&, const auto&) { RawServer::Send(fd, RawServer::Answer(body)); });
    TempFolder folder;
    std::vector<std::tuple<unsigned, unsigned long, long>> messages;
    const HttpProgress progress = [&](unsigned m, unsigned long w, long l) {
        messages.emplace_back(m, w, l);
    };
    ASSERT_TRUE(HttpDownloadFile(server.Host(), "covers/1.jpg", folder.file("dvd1.jpg"), progress, 77));
    EXPECT_EQ(TempFolder::read(folder.file("dvd1.jpg")), body);
    EXPECT_EQ(OtherFiles(folder, "dvd1.jpg"), 0);
    // Makes front and back two different messages. The start message carries the caller's value
    // 77; the last progress message carries whole kibibytes, 70000 / 1024 = 68, and 0.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.front(), std::make_tuple(kMsgDownloadStart, 0ul, 77l));
    EXPECT_EQ(messages.back(), std::make_tuple(kMsgDownloadProgress, 70000ul / 1024, 0l));
}

TEST_F(HttpClientTest, NoRequestWhenTheFileCannotBeCreated)
{
    RawServer server(
        [](int fd, const std::string&, const auto&) { RawServer::Send(fd, RawServer::Answer("x")); });
    TempFolder folder;
    int messages = 0;
    // The subfolder "missing" does not exist, so the target cannot be opened. That has to be found
    // out before connecting: neither a progress message nor a request may appear.
    EXPECT_FALSE(HttpDownloadFile(server.Host(), "x", folder.file("missing/dvd1.jpg"),
                                  [&](unsigned, unsigned long, long) { ++messages; }));
    EXPECT_EQ(messages, 0);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTest, BrokenDownloadLeavesTheOldCover)
{
    RawServer server([](int fd, const std::string&, const auto&) {
        // Announces 1000 bytes and breaks off after 500.
        RawServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(500, 'n'));
    });
    TempFolder folder;
    TempFolder::write(folder.file("dvd7.jpg"), "old picture");
    // The status is 200, so the short body is the sole sign of failure. The old file may be
    // replaced only once the announced length has arrived.
    EXPECT_FALSE(HttpDownloadFile(server.Host(), "x", folder.file("dvd7.jpg")));
    EXPECT_EQ(TempFolder::read(folder.file("dvd7.jpg")), "old picture");
    EXPECT_EQ(OtherFiles(folder, "dvd7.jpg"), 0);
}

TEST_F(HttpClientTest, CancelAfterTheFirstChunk)
{
    // The pause separates the two halves, so the client reports the first 1000 bytes on their own.
    // The callback then sets cancel, and the second half must not be reported any more.
    RawServer server([](int fd, const std::string&, const auto&) {
        RawServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n" + std::string(1000, 'a'));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        RawServer::Send(fd, std::string(1000, 'b'));
    });
    TempFolder folder;
    std::atomic<int> cancel{0};
    int chunks = 0;
    const HttpProgress progress = [&](unsigned m, unsigned long, long) {
        if (m == kMsgDownloadProgress) {
            ++chunks;
            cancel = 1;
        }
    };
    EXPECT_FALSE(HttpDownloadFile(server.Host(), "x", folder.file("dvd3.jpg"), progress, 0, &cancel));
    EXPECT_EQ(chunks, 1);
    EXPECT_FALSE(Exists(folder.file("dvd3.jpg")));
    EXPECT_EQ(OtherFiles(folder, "dvd3.jpg"), 0);
}

TEST_F(HttpClientTest, HttpsHostIsFetchedOverTls)
{
    const std::string data = std::string(FLIMO_SOURCE_DIR) + "/tests/online/data/";
    httplib::SSLServer server((data + "test-cert.pem").c_str(), (data + "test-key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/cover.jpg", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secure picture", "image/jpeg");
    });
    // The system picks a free port, which avoids clashes between parallel runs. listen_after_bind
    // blocks, so it needs its own thread, and the loop waits until the server really accepts
    // requests.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string host = "https://127.0.0.1:" + std::to_string(port);

    std::string answer;
    // The test certificate is nobody's until the test trusts it.
    EXPECT_FALSE(HttpGetText(host, "cover.jpg", answer));
    // The server's own certificate serves as the CA file, so the same request that just failed
    // verification now succeeds.
    SetHttpExtraCaFile(data + "test-cert.pem");
    answer.clear();
    EXPECT_TRUE(HttpGetText(host, "cover.jpg", answer));
    EXPECT_EQ(answer, "secure picture");
    TempFolder folder;
    EXPECT_TRUE(HttpDownloadFile(host, "cover.jpg", folder.file("dvd5.jpg")));
    EXPECT_EQ(TempFolder::read(folder.file("dvd5.jpg")), "secure picture");

    // stop ends the listening call, and join must follow before the thread object is destroyed, or
    // the program terminates. The checks since the thread started are EXPECTs for this reason: an
    // ASSERT would return past these lines.
    server.stop();
    thread.join();
}

} // namespace

namespace {

TEST_F(HttpClientTest, TricklingServerFailsAfterTheStallTime)
{
    // Ten bytes a second, far below the lowest speed allowed, for as long as the client listens.
    RawServer server([](int fd, const std::string&, const std::atomic<bool>& stopping) {
        if (!RawServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"))
            return;
        // A byte arrives every 100 ms, so a limit on silence alone would never strike; the client
        // has to judge the speed. The loop ends after 200 bytes, about 20 seconds, even if nobody
        // stops it.
        for (int i = 0; i < 200 && !stopping; ++i) {
            if (!RawServer::Send(fd, "x"))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    TempFolder folder;
    TempFolder::write(folder.file("dvd4.jpg"), "old picture");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(HttpDownloadFile(server.Host(), "x", folder.file("dvd4.jpg")));
    std::string answer;
    EXPECT_FALSE(HttpGetText(server.Host(), "x", answer));
    // One bound covers both the download and the text fetch, so each has to give up on its own
    // well before ten seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(TempFolder::read(folder.file("dvd4.jpg")), "old picture");
    EXPECT_EQ(OtherFiles(folder, "dvd4.jpg"), 0);
}

TEST_F(HttpClientTest, RefusedDownloadLeavesTheOldFile)
{
    RawServer server([](int fd, const std::string&, const auto&) {
        RawServer::Send(fd, RawServer::Answer("<html>not found</html>"));
    });
    TempFolder folder;
    TempFolder::write(folder.file("dvd8.jpg"), "old picture");
    std::string seen;
    // The last argument is a check that receives the path of the fetched file and can refuse it by
    // returning false. The transfer itself succeeds here, so the refusal alone must keep the old
    // file.
    EXPECT_FALSE(HttpDownloadFile(server.Host(), "x", folder.file("dvd8.jpg"), nullptr, 0, nullptr,
                                  [&](const std::string& file) {
                                      // The content is copied now because the fetched file is gone
                                      // after the refusal. It must already be complete at this
                                      // point, or the check would judge a partial file.
                                      seen = TempFolder::read(file);
                                      return false;
                                  }));
    EXPECT_EQ(seen, "<html>not found</html>");
    EXPECT_EQ(TempFolder::read(folder.file("dvd8.jpg")), "old picture");
    EXPECT_EQ(OtherFiles(folder, "dvd8.jpg"), 0);
}

} // namespace
