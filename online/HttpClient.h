#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// Two blocking HTTP GET operations on the calling thread: one returns the answer body as
// bytes, one writes it into a file. The host is a server with its scheme ("http://name",
// "https://name:port"); the path is the request target below the server root without a
// leading "/". Redirects are followed (at most 5), answers other than 2xx are failures,
// connecting and stalled transfers time out, and answers are limited in size.

// The user agent sent with every request.
constexpr const char* kHttpUserAgent = "lindenkontor/1.0";

// Messages a download sends to its progress receiver: the start (wParam 0, lParam the
// progress value) and, after each chunk, the bytes so far divided by 1024 (lParam 0).
constexpr unsigned kMsgDownloadStart = 1030;
constexpr unsigned kMsgDownloadProgress = 1026;
using HttpProgress = std::function<void(unsigned message, unsigned long wParam, long lParam)>;

// Size limits of an answer.
constexpr long long kHttpTextLimit = 8LL * 1024 * 1024;
constexpr long long kHttpFileLimit = 32LL * 1024 * 1024;

// Time-outs in seconds: connecting, and a transfer slower than lowSpeedBytesPerSecond for
// stallSeconds (a server that trickles its answer holds no command for long).
struct HttpTimeouts
{
    long connectSeconds = 10;
    long stallSeconds = 30;
    long lowSpeedBytesPerSecond = 100;
};
void SetHttpTimeouts(const HttpTimeouts& timeouts);
HttpTimeouts GetHttpTimeouts();

// An additional file of trusted certificates (PEM) for servers with their own authority,
// such as a private server or a test server; empty for the system's store only.
void SetHttpExtraCaFile(const std::string& path);

// The URL a request goes to: the scheme is https when the host holds "https://" anywhere,
// else http; the server name is the host without any "http://" and "https://".
std::string HttpRequestUrl(const std::string& host, const std::string& path);

// What a request sends beyond its address: header lines ("Name: value") and a user agent
// other than kHttpUserAgent (empty: kHttpUserAgent).
struct HttpRequestOptions
{
    std::vector<std::string> headers;
    std::string userAgent;
};

// The outcome of a text request: the status (0 when no answer came), the body (NUL bytes
// dropped) and the server's Retry-After in seconds (-1 when it sent none or a date).
struct HttpAnswer
{
    long status = 0;
    std::string body;
    long retryAfterSeconds = -1;
};

// True when the status was 2xx and the whole body arrived. Error answers keep their status
// and body, so a caller can tell a refused key (401) from a busy server (429).
bool HttpGet(const std::string& host, const std::string& path, const HttpRequestOptions& options,
             HttpAnswer& answer);

// Appends the body to answer with NUL bytes dropped; every other byte arrives unchanged.
// False when the request failed, the status was not 2xx or the body was cut off (what
// arrived stays in answer).
bool HttpGetText(const std::string& host, const std::string& path, std::string& answer);

// Writes the body into filePath. The body goes into a temporary file in the same folder
// that replaces filePath only when the whole body arrived: a failed or cancelled download
// leaves an existing file untouched. The cancel flag is read after every chunk. False when
// the temporary file cannot be created (no request is made then), the request failed,
// the status was not 2xx or the download was cancelled. When accept is given, it is asked
// about the complete temporary file before it takes filePath's place; false leaves an
// existing file untouched and makes the call fail.
using HttpAccept = std::function<bool(const std::string& downloadedFile)>;
bool HttpDownloadFile(const std::string& host, const std::string& path, const std::string& filePath,
                      const HttpProgress& progress = nullptr, long progressValue = 0,
                      const std::atomic<int>* cancel = nullptr, const HttpAccept& accept = nullptr,
                      const HttpRequestOptions& options = {});
