#pragma once

#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// A temporary folder that is also the working directory while it lives, so that
// code forming paths from the program folder works inside it.
class TempFolder
{
public:
    TempFolder()
    {
        char buf[4096];
        if (getcwd(buf, sizeof buf))
            m_oldCwd = buf;
        m_path = m_dir.path().toStdString() + "/";
        if (chdir(m_path.c_str()) != 0)
            m_path.clear();
    }
    ~TempFolder()
    {
        if (!m_oldCwd.empty() && chdir(m_oldCwd.c_str()) != 0) {
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Folder path with a trailing "/".
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + name; }

    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    QTemporaryDir m_dir;
    std::string m_path;
    std::string m_oldCwd;
};
