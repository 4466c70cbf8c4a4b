#pragma once

#include "platform/Messages.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Helpers shared by the fuzz targets: a scratch folder per process, files written from
// the input, inputs cut into several files, and a quiet message sink.
namespace fuzz {

// A folder of this process below the system's temporary folder, with a trailing "/".
// Created on the first call and removed when the process ends normally.
inline const std::string& ScratchFolder()
{
    // Never destroyed: the exit handler that removes the folder runs after static destructors.
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "flimo3-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return new std::string(pattern + "/");
    }();
    return *folder;
}

inline void WriteFile(const std::string& path, std::string_view bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Empties a folder (and creates it when missing).
inline void ResetFolder(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
}

// Every path below root, relative to it, directories with a trailing "/".
inline std::vector<std::string> ListTree(const std::string& root)
{
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::string relative = std::filesystem::relative(it->path(), root).string();
        if (it->is_directory() && !it->is_symlink())
            relative += "/";
        paths.push_back(relative);
    }
    return paths;
}

// Every path below root with the bytes of its files ("<dir>" for folders).
using Tree = std::map<std::string, std::string>;
inline Tree Snapshot(const std::string& root)
{
    Tree tree;
    for (const std::string& relative : ListTree(root))
        tree[relative] = relative.ends_with("/") ? std::string("<dir>") : ReadFile(root + relative);
    return tree;
}

// The input cut at every occurrence of the separator line "\n@@\n" into at most count
// pieces (the last piece keeps any further separators). Missing pieces are empty.
inline std::vector<std::string_view> SplitInput(const uint8_t* data, size_t size, size_t count)
{
    static constexpr std::string_view kSeparator = "\n@@\n";
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < count) {
        const size_t at = rest.find(kSeparator);
        if (at == std::string_view::npos)
            break;
        pieces.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kSeparator.size());
    }
    pieces.push_back(rest);
    pieces.resize(count);
    return pieces;
}

// Messages for the user are counted, not shown; questions are answered with No or Cancel.
inline void QuietMessages()
{
    SetMessageSink([](const std::string&, unsigned style) {
        if ((style & 0xF) == MB_OK)
            return static_cast<int>(IDOK);
        return static_cast<int>((style & 0xF) == MB_OKCANCEL ? IDCANCEL : IDNO);
    });
}

// Stops the process with a message: a broken invariant that the sanitizers would not see.
[[noreturn]] inline void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz
