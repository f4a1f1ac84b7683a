// The two written forms of a cross-reference section.
#include "Folvex/COS/Store/CrossReferenceSection.h"

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

std::string CodeOf(const Bastra::Errors& errors)
{
    return errors.empty() ? std::string() : errors.front().code;
}

CrossReferenceRow Row(ObjNo number, std::uint8_t type, std::uint64_t field2, std::uint64_t field3)
{
    CrossReferenceRow row;
    row.number = number;
    row.type = type;
    row.field2 = field2;
    row.field3 = field3;
    return row;
}

TEST(CrossReferenceSection, TableLines)
{
    const std::vector<CrossReferenceRow> rows = {
        Row(0, CrossReferenceRow::Free, 3, 65535), Row(1, CrossReferenceRow::InFile, 17, 0),
        Row(3, CrossReferenceRow::Free, 0, 1), Row(9999999999ull, CrossReferenceRow::InFile, 9999999999ull, 2)};
    const std::vector<CrossReferenceSubsection> subsections = GroupSubsections(rows);
    ASSERT_EQ(subsections.size(), 3u);
    std::string text;
    AppendTableSection(text, rows, subsections);
    EXPECT_EQ(text, "xref\r\n"
                    "0 2\r\n"
                    "0000000003 65535 f\r\n"
                    "0000000017 00000 n\r\n"
                    "3 1\r\n"
                    "0000000000 00001 f\r\n"
                    "9999999999 1\r\n"
                    "9999999999 00002 n\r\n");
}

TEST(CrossReferenceSection, TableRefusals)
{
    std::string text;
    const std::vector<CrossReferenceRow> packed = {Row(4, CrossReferenceRow::InObjectStream, 9, 0)};
    EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { AppendTableSection(text, packed, GroupSubsections(packed)); })),
              GetErrorCodeString(ERR_INCONSISTENCY));
    const std::vector<CrossReferenceRow> far = {Row(4, CrossReferenceRow::InFile, 10000000000ull, 0)};
    const Bastra::Errors errors =
        Bastra::CaughtErrors([&] { AppendTableSection(text, far, GroupSubsections(far)); });
    EXPECT_EQ(CodeOf(errors), GetErrorCodeString(ERR_PDF_UNSUPPORTED_FEATURE));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().data.front(), L"4");
    const std::vector<CrossReferenceRow> unsorted = {Row(4, 0, 0, 0), Row(4, 0, 0, 0)};
    EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { GroupSubsections(unsorted); })),
              GetErrorCodeString(ERR_INCONSISTENCY));
}

TEST(CrossReferenceSection, StreamRows)
{
    EXPECT_EQ(FieldWidth(0), 1u);
    EXPECT_EQ(FieldWidth(255), 1u);
    EXPECT_EQ(FieldWidth(256), 2u);
    EXPECT_EQ(FieldWidth(65535), 2u);
    EXPECT_EQ(FieldWidth(16777216), 4u);
    EXPECT_EQ(FieldWidth(9999999999ull), 5u);

    std::string data;
    AppendStreamRows(data,
                     {Row(0, CrossReferenceRow::Free, 0, 65535), Row(1, CrossReferenceRow::InFile, 0x1234, 0),
                      Row(2, CrossReferenceRow::InObjectStream, 7, 3)},
                     2, 2);
    EXPECT_EQ(data, std::string("\x00\x00\x00\xFF\xFF"
                                "\x01\x12\x34\x00\x00"
                                "\x02\x00\x07\x00\x03",
                                15));
    EXPECT_EQ(CodeOf(Bastra::CaughtErrors(
                  [&] { AppendStreamRows(data, {Row(1, CrossReferenceRow::InFile, 0x10000, 0)}, 2, 1); })),
              GetErrorCodeString(ERR_INCONSISTENCY));
}

} // namespace
