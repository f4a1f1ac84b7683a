// Field locks: any names kept, values of another kind left out of the
// members, and the list of locked fields carried through unchanged.
#include "Folvex/ADP/Forms/Dictionary_SignatureFieldLock.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;

class Dictionary_SignatureFieldLockTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_SignatureFieldLockTest, NamesAreKeptAndOtherEntriesTravelOn)
{
    struct Row
    {
        std::string text;
        bool type;
        bool action;
        std::string written;
    };
    const Row rows[] = {
        {"<< >>", false, false, "<< >>"},
        {"<< /Action /Include /Type /SigFieldLock >>", true, true, "<< /Type /SigFieldLock /Action /Include >>"},
        // Any name is taken; it is not compared with a list.
        {"<< /Type /Other /Action /Whatever >>", true, true, "<< /Type /Other /Action /Whatever >>"},
        // A number is no name: the member stays empty, the entry as found.
        {"<< /Action 3 >>", false, false, "<< /Action 3 >>"},
        // The locked fields and unknown keys are not lost.
        {"<< /Fields [(a) (b.c)] /Action /Exclude /Vorix 1 >>", false, true,
         "<< /Action /Exclude /Fields [(a) (b.c)] /Vorix 1 >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_SignatureFieldLock read(*document, Parse(row.text));
        EXPECT_EQ(!read.Type.IsEmpty(), row.type);
        EXPECT_EQ(!read.Action.IsEmpty(), row.action);
        ExpectWritten(read, row.written);
    }
    ExpectWritten(Dictionary_SignatureFieldLock(), "<< >>");
}

TEST_F(Dictionary_SignatureFieldLockTest, CreateTakesDictionariesOnly)
{
    EXPECT_FALSE(Dictionary_SignatureFieldLock::Create(*document, Parse("<< /Type /X >>"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_SignatureFieldLock::Create(*document, Put("<< /Action /All >>"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_SignatureFieldLock::Create(*document, Put("[1]"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_SignatureFieldLock::Create(*document, Parse("/All"), false).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
