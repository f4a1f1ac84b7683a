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
// Qt's offscreen platform plugin never frees its screen when an application
// object is destroyed; tests of a program's start-up and shut-down make and
// destroy applications. Its frames show only when allocations are unwound in
// full, which such tests ask for (fast_unwind_on_malloc=0).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libqoffscreen.so\n";
}

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
