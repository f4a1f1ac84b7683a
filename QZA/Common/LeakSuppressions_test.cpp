// Leaks the leak checker must not count in these tests: fontconfig, which
// Qt starts as soon as anything is painted or a widget asks for the
// application font, keeps its configuration for the life of the process and
// never frees it (the one Qt application of the test process is never
// destroyed either). Nothing of the application calls fontconfig itself.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
