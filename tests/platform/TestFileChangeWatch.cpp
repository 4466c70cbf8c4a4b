#include "platform/FileChangeWatch.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

void Write(const std::string& path, const std::string& text, std::ios::openmode mode = std::ios::trunc)
{
    std::ofstream(path, std::ios::binary | mode) << text;
}

// Sets the file's modification time into the past, so that it counts as settled.
void Age(const std::string& path, long seconds)
{
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    timespec times[2] = {info.st_atim, info.st_mtim};
    times[1].tv_sec -= seconds;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileChangeWatch, ReportsEachKindOfChangeOnceAndNothingWhenNothingChanged)
{
    TempFolder folder;
    const std::string path = folder.file("store.vdt");
    const std::string other = folder.file("other.vdt");
    Write(path, "abcd");
    Age(path, 100);
    FileChangeWatch watch;
    EXPECT_TRUE(watch.Changed(path)); // first look
    EXPECT_FALSE(watch.Changed(path));
    EXPECT_FALSE(watch.Changed(path));

    struct Case
    {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"grown", [&] { Write(path, "ef", std::ios::app); }},
        {"same size, written", [&] { Write(path, "wxyz"); }},
        {"replaced by another file", [&] {
             Write(other, "wxyz");
             ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
         }},
        {"removed", [&] { std::remove(path.c_str()); }},
        {"created again", [&] { Write(path, "abcd"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        struct stat info{};
        if (stat(path.c_str(), &info) == 0)
            Age(path, 50); // a time of its own, settled
        EXPECT_TRUE(watch.Changed(path));
        EXPECT_FALSE(watch.Changed(path));
    }
    EXPECT_TRUE(watch.Changed(other)); // another path
}

// A write in the same clock tick as the last look leaves size and time as they were; a time
// that recent is looked at once more, so such a write is not missed.
TEST(FileChangeWatch, ARecentTimeCountsAsChangedUntilItSettles)
{
    TempFolder folder;
    const std::string path = folder.file("store.vdt");
    Write(path, "abcd");
    FileChangeWatch watch;
    EXPECT_TRUE(watch.Changed(path));
    EXPECT_TRUE(watch.Changed(path)); // written just now
    Age(path, 100);
    EXPECT_TRUE(watch.Changed(path)); // the time moved
    EXPECT_FALSE(watch.Changed(path));
    watch.Reset(path);
    EXPECT_FALSE(watch.Changed(path));
}

} // namespace
