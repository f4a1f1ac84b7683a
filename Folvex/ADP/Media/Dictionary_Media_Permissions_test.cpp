// Media permissions: the temporary-file policy, a string.
#include "Folvex/ADP/Media/Dictionary_Media_Permissions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

typedef Dictionary_Media_Permissions X;

class Dictionary_Media_PermissionsTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_Media_PermissionsTest, PolicyIsOneOfFourTextsAndAnythingElseStaysAsRead)
{
    struct Row
    {
        std::string text;
        X::TTF policy;
        std::string written;
    };
    // The last two rows miss for different reasons: /TEMPACCESS is a name where a string is
    // needed, and (tempaccess) differs from the known text in case. Both leave TEMPNEVER in the
    // member, yet the entry is written back unchanged.
    const std::vector<Row> rows = {
        {"<< >>", X::TEMPNEVER, "<< /Type /MediaPermissions /TF (TEMPNEVER) >>"},
        {"<< /TF (TEMPACCESS) >>", X::TEMPACCESS, "<< /Type /MediaPermissions /TF (TEMPACCESS) >>"},
        {"<< /TF (TEMPEXTRACT) /Type /MediaPermissions >>", X::TEMPEXTRACT,
         "<< /Type /MediaPermissions /TF (TEMPEXTRACT) >>"},
        {"<< /TF (TEMPALWAYS) >>", X::TEMPALWAYS, "<< /Type /MediaPermissions /TF (TEMPALWAYS) >>"},
        {"<< /TF /TEMPACCESS >>", X::TEMPNEVER, "<< /Type /MediaPermissions /TF /TEMPACCESS >>"},
        {"<< /TF (tempaccess) /Vorix 1 >>", X::TEMPNEVER, "<< /Type /MediaPermissions /TF (tempaccess) /Vorix 1 >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const X read(*document, Parse(row.text));
        EXPECT_EQ(read.TF, row.policy);
        ExpectWritten(read, row.written);
    }
    // A policy set over an entry kept as read replaces it.
    X changed(*document, Parse("<< /TF /Bad >>"));
    // The assignment ends the as-read state, so WritePolicy no longer returns early and /Bad is
    // not kept.
    changed.TF = X::TEMPALWAYS;
    ExpectWritten(changed, "<< /Type /MediaPermissions /TF (TEMPALWAYS) >>");
    X outside;
    // The enum's underlying type is fixed, so it can hold 9; that is not below the policy count of
    // 4, so Text falls back to TEMPNEVER's text.
    outside.TF = static_cast<X::TTF>(9);
    ExpectWritten(outside, "<< /Type /MediaPermissions /TF (TEMPNEVER) >>");
    // The constructor raises the error for a foreign /Type, while Create turns the same dictionary
    // into an empty handle.
    EXPECT_EQ(Code(ExpectErrors([&] { X(*document, Parse("<< /Type /MediaClip >>")); })), CodeText(ERR_PDF_SYNTAX));
    EXPECT_TRUE(X::Create(*document, Parse("<< /Type /MediaClip >>"), false).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
