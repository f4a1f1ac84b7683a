/*
 * Covers the start/stop count, the errors for calls made outside it, and the stream and platform
 * helpers. The first two tests assert a stopped library on entry, so every start here must be
 * matched by a stop. The last test calls its helpers without Initialize.
 */
#include "Bastra/Initialization.h"

#include <sstream>

#include <gtest/gtest.h>

using namespace Vantrelle::Bastra;

TEST(Initialization, ReferenceCounted)
{
    ASSERT_FALSE(IsInitialized());
    EXPECT_TRUE(Initialize().empty());
    EXPECT_TRUE(Initialize().empty());
    locale_t locale = GetStdLocale();
    EXPECT_NE(locale, nullptr);

    // Two starts need two stops: the first only lowers the count, so the locale object must stay
    // the same one.
    EXPECT_TRUE(UnInitialize().empty());
    EXPECT_TRUE(IsInitialized());
    EXPECT_EQ(GetStdLocale(), locale);

    EXPECT_TRUE(UnInitialize().empty());
    EXPECT_FALSE(IsInitialized());
}

TEST(Initialization, MisuseIsReported)
{
    ASSERT_FALSE(IsInitialized());
    Errors errors = UnInitialize();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, "Bastra::notInitialized");
    EXPECT_FALSE(IsInitialized());

    try {
        GetStdLocale();
        FAIL();
    } catch (const Errors& e) {
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].code, "Bastra::notInitialized");
    }
}

TEST(Initialization, StreamLocaleAndPlatform)
{
    std::ostringstream narrow;
    InitStreamStdLocale(narrow);
    narrow << 1234.5 << ' ' << 1234567;
    EXPECT_EQ(narrow.str(), "1234.5 1234567");

    std::wostringstream wide;
    InitStreamStdLocale(wide);
    wide << 1234.5;
    EXPECT_EQ(wide.str(), L"1234.5");

    EXPECT_EQ(GetPlatform(), 1);
    EXPECT_EQ(GetBitness(), 64);
    EXPECT_EQ(GetEndianness(), 0);
    EXPECT_GT(GetProcessID(), 0);
}
