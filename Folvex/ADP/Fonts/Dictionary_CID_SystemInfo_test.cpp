/*
 * Pins how the character collection dictionary is read, written and created. The first test
 * compares written output with expected text, the second feeds broken dictionaries to the parsing
 * constructor, and the third goes through Create, where the check flag decides whether a reference
 * is looked at at once or on first use.
 */
#include "Folvex/ADP/Fonts/Dictionary_CID_SystemInfo.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Fonts/FontTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::CodeText;
using Testing::ExpectWrittenAs;
using Testing::Parse;
using Testing::Refuses;

class Dictionary_CID_SystemInfoTest : public Testing::TypedTest
{
};

TEST_F(Dictionary_CID_SystemInfoTest, TheThreeKeysAreWrittenInOrderWithoutType)
{
    // The input has its keys in the reverse of the table's order, so the output expected below can
    // only get its order from the table.
    Dictionary_CID_SystemInfo info(*document, Parse("<< /Supplement 6 /Ordering (Japan1) /Registry (Adobe) >>"));
    EXPECT_EQ(ASCIIConvert(info.Registry), "Adobe");
    EXPECT_EQ(ASCIIConvert(info.Ordering), "Japan1");
    EXPECT_EQ(info.Supplement, 6u);
    ExpectWrittenAs<Dictionary_CID_SystemInfo>(*document,
                                               Parse("<< /Supplement 6 /Ordering (Japan1) /Registry (Adobe) >>"),
                                               "<< /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >>");
    // What no key models is kept after them.
    ExpectWrittenAs<Dictionary_CID_SystemInfo>(
        *document, Parse("<< /Vendor [1 2] /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"),
        "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 /Vendor [1 2] >>");
    // Nothing was read or set here, yet all three keys are written, because their rows are marked
    // Always.
    EXPECT_TRUE(Testing::SameObject(*Dictionary_CID_SystemInfo().SaveSerialize(),
                                    *Parse("<< /Registry () /Ordering () /Supplement 0 >>")));
}

TEST_F(Dictionary_CID_SystemInfoTest, MissingOrMalformedKeysFailTheParse)
{
    // The values -1 and 4294967296 lie one step outside either end of the range. The string (6)
    // and the name /Adobe are of the wrong kind, which gives a syntax error instead.
    const Testing::FontRefusal cases[] = {
        {"<< /Ordering (Japan1) /Supplement 6 >>", ERR_PDF_STRUCTURE},
        {"<< /Registry (Adobe) /Supplement 6 >>", ERR_PDF_STRUCTURE},
        {"<< /Registry (Adobe) /Ordering (Japan1) >>", ERR_PDF_STRUCTURE},
        {"<< /Registry (Adobe) /Ordering (Japan1) /Supplement -1 >>", ERR_OUT_OF_RANGE},
        {"<< /Registry (Adobe) /Ordering (Japan1) /Supplement 4294967296 >>", ERR_OUT_OF_RANGE},
        {"<< /Registry (Adobe) /Ordering (Japan1) /Supplement (6) >>", ERR_PDF_SYNTAX},
        {"<< /Registry /Adobe /Ordering (Japan1) /Supplement 6 >>", ERR_PDF_SYNTAX},
        // The first missing key is reported before a later key is looked at.
        {"<< /Ordering 5 >>", ERR_PDF_STRUCTURE},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Refuses<Dictionary_CID_SystemInfo>(*document, Parse(c.input), c.error)) << c.input;
    // The hex string holds the bytes 0x41 and 0xFF; the first is ASCII, and the second alone is
    // enough to refuse the text.
    EXPECT_TRUE(Refuses<Dictionary_CID_SystemInfo>(
        *document, Parse("<< /Registry <41ff> /Ordering (x) /Supplement 0 >>"), ERR_WRONG_PARAM));
    // The largest value an unsigned 32-bit member holds, one below the value refused above.
    EXPECT_EQ(Dictionary_CID_SystemInfo(*document, Parse("<< /Registry (A) /Ordering (B) /Supplement 4294967295 >>"))
                  .Supplement,
              4294967295u);
}

TEST_F(Dictionary_CID_SystemInfoTest, CreateTakesDictionariesOnly)
{
    EXPECT_TRUE(Dictionary_CID_SystemInfo::Create(*document, COS::ConstObjectPtr(), true).IsEmpty());
    EXPECT_TRUE(Dictionary_CID_SystemInfo::Create(*document, Parse("[1]"), true).IsEmpty());
    const auto direct =
        Dictionary_CID_SystemInfo::Create(*document, Parse("<< /Registry (A) /Ordering (B) /Supplement 1 >>"), false);
    // ASSERT stops the test here, since the next line uses the handle.
    ASSERT_FALSE(direct.IsEmpty());
    EXPECT_TRUE(direct.IsDirect());
    EXPECT_FALSE(
        Dictionary_CID_SystemInfo::Create(*document, Put("<< /Registry (A) /Ordering (B) /Supplement 1 >>"), true)
            .IsEmpty());
    // With check the referenced object itself must be a dictionary; an array is refused even when
    // it holds one.
    EXPECT_TRUE(Dictionary_CID_SystemInfo::Create(*document, Put("[<< >>]"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_CID_SystemInfo::Create(*document, Missing(), true).IsEmpty());
    // Unchecked, a reference is bound unread; its errors surface on use.
    const auto unchecked = Dictionary_CID_SystemInfo::Create(*document, Put("<< /Registry (A) >>"), false);
    ASSERT_FALSE(unchecked.IsEmpty());
    // Reading a member is what triggers the parse: Registry is present, Ordering is not, so the
    // structure error appears only now.
    EXPECT_TRUE(ExpectErrors([&] { (void)unchecked->Supplement; }).Has(CodeText(ERR_PDF_STRUCTURE)));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
