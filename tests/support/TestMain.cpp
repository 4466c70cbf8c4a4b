#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

// Every test program gets its own profile and data folder so no test touches the user's files.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    // The default program folder of the tool and the program the tests start lies here too.
    QTemporaryDir data;
    setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
    return RUN_ALL_TESTS();
}
