/*
 * Checks the code-to-text mapping at both ends of the range and just outside it, and that a thrown
 * engine error carries the mapped text in its single record.
 */
#include "Mintor/ErrorCodes.h"

#include <gtest/gtest.h>

namespace Vantrelle {
namespace Mintor {
namespace {

TEST(MintorErrorCodes, TextsAndRange)
{
    struct Row
    {
        int code;
        const char* text;
    };
    // 0, 59 and -1 match no generated case, so they reach the empty string after the switch.
    const Row rows[] = {{0, ""},
                        {1, "Mintor::ERR_UNKNOWN"},
                        {10, "Mintor::Wrong format of the parameter or object"},
                        {31, "Mintor::ERR_ENCRYPT"},
                        {58, "Mintor::ERR_GS_NOT_FOUND"},
                        {59, ""},
                        {-1, ""}};
    for (const Row& row : rows)
        EXPECT_STREQ(row.text, GetErrorCodeString(static_cast<ErrorCode>(row.code))) << row.code;
}

TEST(MintorErrorCodes, ThrownRecordCarriesTheCodeText)
{
    try {
        MINTOR_THROW(ERR_WRONG_PARAM, std::string("value"));
        FAIL();
    } catch (const Bastra::Errors& errors) {
        ASSERT_EQ(1u, errors.size());
        EXPECT_EQ("Mintor::ERR_WRONG_PARAM", errors.back().code);
    }
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
