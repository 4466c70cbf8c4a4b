#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

// Every test program gets its own profile folder so no test touches the user's files.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    return RUN_ALL_TESTS();
}
