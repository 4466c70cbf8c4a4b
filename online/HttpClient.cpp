/*
 * Runs blocking GET transfers through libcurl, into a string or into a file. HttpGet and
 * HttpDownloadFile both take a prepared handle from OpenRequest, then attach their own write
 * callback and sink. OpenRequest copies the mutex-guarded settings, so a changed setting affects
 * only requests opened afterwards. A callback aborts its transfer by returning 0 for a non-empty
 * chunk, which libcurl reports as a failed transfer. Each caller reads status details before it
 * cleans up the handle.
 */
#include "online/HttpClient.h"

#include "platform/StringUtil.h"
#include "platform/TemporaryNames.h"

#include <cstdio>
#include <curl/curl.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr long kMaxRedirects = 5;
// Upper bound for a whole transfer, whatever the server does.
constexpr long kTotalSeconds = 300;

std::mutex g_settingsMutex;
HttpTimeouts g_timeouts;
std::string g_extraCaFile;

void InitCurlOnce()
{
    // Requests may start on several threads; call_once makes the others wait until the one global
    // set-up has finished.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsSuccessStatus(CURL* curl)
{
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status >= 200 && status <= 299;
}

// Header lines of one request; freed with the request.
struct HeaderList
{
    // libcurl keeps only the pointer to this list, so it must outlive the transfer. Both callers
    // declare the HeaderList before the handle and clean up the handle first. Copying is deleted
    // because two owners would free the list twice.
    curl_slist* list = nullptr;
    HeaderList() = default;
    HeaderList(const HeaderList&) = delete;
    HeaderList& operator=(const HeaderList&) = delete;
    ~HeaderList() { curl_slist_free_all(list); }
};

// The common set-up of both operations; the caller adds the write callback.
CURL* OpenRequest(const std::string& host, const std::string& path, long long sizeLimit,
                  const HttpRequestOptions& options, HeaderList& headers)
{
    InitCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl)
        return nullptr;
    HttpTimeouts timeouts;
    std::string caFile;
    {
        // The lock covers only the copying, so a setter never waits for a running transfer.
        std::lock_guard<std::mutex> lock(g_settingsMutex);
        timeouts = g_timeouts;
        caFile = g_extraCaFile;
    }
    const std::string url = HttpRequestUrl(host, path);
    // libcurl copies string options, so the local url and caFile may go away when this function
    // returns.
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT,
                     options.userAgent.empty() ? kHttpUserAgent : options.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for its time-outs, which would be unsuitable with transfers
    // on several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeouts.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, timeouts.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeouts.stallSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTotalSeconds);
    // Refuses an answer whose announced length is too large. A server need not announce one, so
    // the write callbacks count the bytes as well.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sizeLimit));
    // No cached copy anywhere on the way.
    headers.list = curl_slist_append(headers.list, "Cache-Control: no-cache");
    for (const std::string& line : options.headers)
        headers.list = curl_slist_append(headers.list, line.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    if (!caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    return curl;
}

struct TextSink
{
    std::string* answer;
    long long received = 0;
};

size_t WriteText(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<TextSink*>(user);
    const size_t n = size * count;
    // Counts the bytes as received, before NUL bytes are dropped, so an answer full of NULs also
    // reaches the limit. Exactly kHttpTextLimit bytes still pass; one more aborts, and earlier
    // chunks stay in the answer.
    sink->received += static_cast<long long>(n);
    if (sink->received > kHttpTextLimit)
        return 0;
    for (size_t i = 0; i < n; ++i)
        if (data[i] != 0)
            sink->answer->push_back(data[i]);
    return n;
}

struct FileSink
{
    int fd = -1;
    const HttpProgress* progress = nullptr;
    const std::atomic<int>* cancel = nullptr;
    unsigned long long total = 0;
    bool cancelled = false;
};

size_t WriteFile(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<FileSink*>(user);
    const size_t n = size * count;
    sink->total += n;
    if (sink->total > static_cast<unsigned long long>(kHttpFileLimit))
        return 0;
    // The division drops the remainder: 1536 bytes so far are reported as 1. The report comes
    // before the chunk is written.
    if (sink->progress && *sink->progress)
        (*sink->progress)(kMsgDownloadProgress, static_cast<unsigned long>(sink->total / 1024), 0);
    size_t done = 0;
    // write may take only part of the chunk, so the loop continues from the first byte not yet
    // stored.
    while (done < n) {
        const ssize_t w = write(sink->fd, data + done, n - done);
        if (w <= 0)
            return 0;
        done += static_cast<size_t>(w);
    }
    if (sink->cancel && sink->cancel->load() != 0) {
        sink->cancelled = true;
        return 0;
    }
    return n;
}

std::string FolderOf(const std::string& path)
{
    // Keeps the slash so a file name can be appended directly: "covers/a.jpg" gives "covers/", and
    // a bare "a.jpg" gives "./".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

} // namespace

void SetHttpTimeouts(const HttpTimeouts& timeouts)
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_timeouts = timeouts;
}

HttpTimeouts GetHttpTimeouts()
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_timeouts;
}

void SetHttpExtraCaFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_extraCaFile = path;
}

std::string HttpRequestUrl(const std::string& host, const std::string& path)
{
    const bool secure = host.find("https://") != std::string::npos;
    std::string server = host;
    ReplaceAll(server, "http://", "");
    ReplaceAll(server, "https://", "");
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    return (secure ? "https://" : "http://") + server + "/" + path;
}

bool HttpGet(const std::string& host, const std::string& path, const HttpRequestOptions& options,
             HttpAnswer& answer)
{
    answer = HttpAnswer();
    HeaderList headers;
    CURL* curl = OpenRequest(host, path, kHttpTextLimit, options, headers);
    if (!curl)
        return false;
    TextSink sink{&answer.body};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteText);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode result = curl_easy_perform(curl);
    // Read even when the transfer failed, so the caller still sees the status of an error answer.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_off_t retryAfter = -1;
    // libcurl gives 0 when the server sent no usable delay; the field then keeps its -1.
    if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0)
        answer.retryAfterSeconds = static_cast<long>(retryAfter);
    const bool ok = result == CURLE_OK && IsSuccessStatus(curl);
    curl_easy_cleanup(curl);
    return ok;
}

bool HttpGetText(const std::string& host, const std::string& path, std::string& answer)
{
    HttpAnswer got;
    const bool ok = HttpGet(host, path, {}, got);
    // Appended on failure too, so a caller has to check the result before relying on the text.
    answer += got.body;
    return ok;
}

bool HttpDownloadFile(const std::string& host, const std::string& path, const std::string& filePath,
                      const HttpProgress& progress, long progressValue, const std::atomic<int>* cancel,
                      const HttpAccept& accept, const HttpRequestOptions& options)
{
    // The owner in the name lets a later start remove the file when this process died.
    std::string temp = FolderOf(filePath) + ".download-" + TemporaryOwnerTag() + "-XXXXXX";
    // mkstemp replaces the X characters in temp itself, so temp then holds the real name that the
    // later steps use.
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    // mkstemp creates the file readable by its owner only, and rename would carry that mode over
    // to the final file.
    fchmod(fd, 0644);
    if (progress)
        progress(kMsgDownloadStart, 0, progressValue);

    bool ok = false;
    FileSink sink;
    sink.fd = fd;
    sink.progress = &progress;
    sink.cancel = cancel;
    HeaderList headers;
    if (CURL* curl = OpenRequest(host, path, kHttpFileLimit, options, headers)) {
        // An error status must not leave its page in the file.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        const CURLcode result = curl_easy_perform(curl);
        // The flag is read once more because a cancel may arrive after the last chunk was written.
        ok = result == CURLE_OK && IsSuccessStatus(curl) && !sink.cancelled &&
             (!cancel || cancel->load() == 0);
        curl_easy_cleanup(curl);
    }
    // close can report a late write error, so its result counts. It also comes before accept and
    // rename, which work on the finished file by name.
    if (close(fd) != 0)
        ok = false;
    if (ok && accept && !accept(temp))
        ok = false;
    // Temporary file and target share a folder, so rename replaces the target in one step and
    // readers see either the old or the new file.
    if (ok && rename(temp.c_str(), filePath.c_str()) != 0)
        ok = false;
    // Every failure after mkstemp ends here, including a refusal by accept or a failed rename.
    if (!ok)
        unlink(temp.c_str());
    return ok;
}
