/*
 * Builds a shell command from quoted arguments, gathers output, error text and exit status in one
 * value, and cuts tab-separated output into cells.
 */
#pragma once

#include "support/TempFolder.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

// Runs flimo3-tool as a process of its own and splits what it prints.

struct Result
{
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string Quote(const std::string& arg)
{
    std::string q = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs flimo3-tool as its own process, in the working directory cwd when one is given.
inline Result Tool(const std::vector<std::string>& args, const std::string& cwd = "")
{
    TempFolder scratch;
    std::string command = cwd.empty() ? std::string() : "cd " + Quote(cwd) + " && ";
    command += FLIMO_TOOL_PATH;
    for (const std::string& a : args)
        command += " " + Quote(a);
    // The pipe carries only standard output, so the error text goes through a file that is read
    // once the process has ended.
    const std::string errFile = scratch.file("stderr");
    command += " 2>" + Quote(errFile);
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    // A process that did not exit normally, for example one ended by a signal, is reported as -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = TempFolder::read(errFile);
    return r;
}

inline std::vector<std::vector<std::string>> Rows(const std::string& out)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        // The rest after the last tab is a cell too, so an empty line gives one empty cell.
        cells.push_back(line.substr(start));
        rows.push_back(cells);
    }
    return rows;
}

