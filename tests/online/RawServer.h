/*
 * Accepts one connection at a time on a background thread, reads the request head, records it and
 * lets the handler write whatever bytes it likes. The socket listens before the thread starts, so
 * a client may connect as soon as the constructor returns. The stop flag set by the destructor is
 * also handed to the handler, so that a handler that waits on purpose can give up. The recorded
 * requests are shared between the threads under a mutex.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A small HTTP server on a free loopback port that answers every request with a handler
// writing raw bytes, so that tests can misbehave the way real servers do.
class RawServer
{
public:
    // handler(socket, request head) writes the answer; the socket is closed afterwards.
    using Handler =
        std::function<void(int fd, const std::string& request, const std::atomic<bool>& stopping)>;

    explicit RawServer(Handler handler) : m_handler(std::move(handler))
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port; getsockname below reads back which one it
        // was.
        addr.sin_port = 0;
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 16);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Started last, because Run() uses the listening socket at once.
        m_thread = std::thread([this] { Run(); });
    }
    ~RawServer()
    {
        m_stopping = true;
        // Waits for a handler that is still running, so a handler that blocks must watch its
        // stopping flag. The socket is closed only after the thread has stopped polling it.
        m_thread.join();
        close(m_listen);
    }

    int Port() const { return m_port; }
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    // Writes all bytes; false when the peer went away.
    static bool Send(int fd, const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
            // peer into an error return instead of a SIGPIPE that would end the test process.
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // A complete answer with status line, length and body.
    static std::string Answer(const std::string& body, const std::string& status = "200 OK",
                              const std::string& extraHeaders = "")
    {
        // The blank line follows extraHeaders directly, so a non-empty extraHeaders has to end in
        // "\r\n" itself.
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }

private:
    void Run()
    {
        while (!m_stopping) {
            pollfd p{m_listen, POLLIN, 0};
            // The 50 ms limit bounds how long an idle server takes to notice m_stopping.
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            std::string request;
            char buf[4096];
            // The head may arrive in pieces, so reading goes on until its blank line. Two seconds
            // of silence or a closed peer also end the loop, and the partial or empty request is
            // still recorded and passed to the handler.
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd q{fd, POLLIN, 0};
                if (poll(&q, 1, 2000) <= 0)
                    break;
                const ssize_t n = recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                request.append(buf, static_cast<size_t>(n));
            }
            {
                // The lock covers only the push, so Requests() can be called while a handler is
                // running.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(request);
            }
            m_handler(fd, request, m_stopping);
            close(fd);
        }
    }

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
};
