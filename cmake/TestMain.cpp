// Test runner entry point shared by every library's test executable.
// The user's locale is taken up the way the programs do at start, so that
// non-ASCII names and paths convert; numbers must still use the "C" locale.
#include <clocale>

#include <gtest/gtest.h>

// Leaks the leak checker must not count in any test program: fontconfig,
// which Qt starts as soon as anything is painted or a widget asks for the
// application font, keeps its configuration for the life of the process and
// never frees it (the one Qt application of a test process is never
// destroyed either). Nothing of ours calls fontconfig itself.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
