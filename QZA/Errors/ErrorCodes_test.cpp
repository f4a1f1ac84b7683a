/*
 * Spot-checks code texts at both ends of the range and the empty text just past them.
 */
#include "QZA/Errors/ErrorCodes.h"

#include <gtest/gtest.h>

namespace Vantrelle {
namespace QZA {
namespace {

TEST(QZAErrorCodes, TextsAndRange)
{
    struct Row
    {
        int code;
        const char* text;
    };
    const Row rows[] = {{0, ""},
                        {1, "QZA::ERR_UNKNOWN"},
                        {6, "QZA::ERR_WRONG_PARAM"},
                        {26, "QZA::ERR_PDF_WRONG_PASSWORD_2"},
                        {27, ""}};
    // EXPECT_STREQ compares characters; EXPECT_EQ on these pointers would compare addresses.
    for (const Row& row : rows)
        EXPECT_STREQ(row.text, GetErrorCodeString(static_cast<ErrorCode>(row.code))) << row.code;
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
