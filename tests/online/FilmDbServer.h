/*
 * Forks a child that runs the film database server on a port of its own choosing and learns that
 * port from the first line the child prints. The constructor blocks until that line or end of file
 * arrives, so Port() and Host() can be used at once; the destructor ends the child and reaps it.
 */
#pragma once

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The stand-in film database server as its own process on a free loopback port.
class FilmDbServer
{
public:
    explicit FilmDbServer(const std::string& catalogue)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl(FLIMO_FILMDB_SERVER, FLIMO_FILMDB_SERVER, "--port", "0", "--catalogue", catalogue.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only when execl fails; _exit skips the exit handlers and stdio buffers
            // inherited from the test process.
            _exit(127);
        }
        // With this write end still open, the read below would never see end of file if the child
        // died before printing.
        close(fds[1]);
        std::string line;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(fds[0]);
        // An empty line gives port 0, which callers can test for.
        m_port = std::atoi(line.c_str());
    }
    ~FilmDbServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    FilmDbServer(const FilmDbServer&) = delete;
    FilmDbServer& operator=(const FilmDbServer&) = delete;

    int Port() const { return m_port; }
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};
