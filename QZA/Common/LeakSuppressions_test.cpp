// Leaks of outside libraries that the leak checker must not count against
// this test program. Fontconfig keeps parts of the configuration it loads
// when Qt first asks it for the application font (any widget does); nothing
// of the application calls fontconfig itself.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
