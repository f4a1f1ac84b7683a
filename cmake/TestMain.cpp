// Test runner entry point shared by every library's test executable.
// The user's locale is taken up the way the programs do at start, so that
// non-ASCII names and paths convert; numbers must still use the "C" locale.
#include <clocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
