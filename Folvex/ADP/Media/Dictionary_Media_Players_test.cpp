// Media players, player infos and software identifiers.
#include "Folvex/ADP/Media/Dictionary_Media_Players.h"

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

class Dictionary_Media_PlayersTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_Media_PlayersTest, ListsOfPlayersKeepTheirOrderAndPlaces)
{
    // Stored as an object of its own so that /NU can hold a reference, while the infos in /MU are
    // direct.
    const COS::ObjectPtr info = Put("<< /PID << /U (b) >> >>");
    const std::string text = "<< /NU [" + Ref(info) + "] /A [] /MU [<< /PID << /U (a) >> /MH << /V 1 >> "
                             "/BE 7 0 R /Vorix 1 >> 5 << /Type /Foo >>] /Vorix [2] >>";
    const Dictionary_Media_Players read(*document, Parse(text));
    ASSERT_FALSE(read.MU.IsEmpty() || read.A.IsEmpty() || read.NU.IsEmpty());
    ASSERT_EQ(read.MU->size(), 3u);
    ASSERT_FALSE((*read.MU)[0].IsEmpty());
    EXPECT_FALSE((*read.MU)[0]->MH.IsEmpty());
    // Neither the number 5 nor the /Foo dictionary is a player info. Each becomes an empty element
    // instead of being dropped, so the size stays 3 and the indexes still match the file.
    EXPECT_TRUE((*read.MU)[1].IsEmpty());
    EXPECT_TRUE((*read.MU)[2].IsEmpty());
    EXPECT_TRUE((*read.NU)[0].IsIndirect());
    // The lists come out as MU, A, NU although the input began with /NU, and the unknown /Vorix
    // follows them. The direct info gains its /Type; the reference is written as it was.
    ExpectWritten(read, "<< /Type /MediaPlayers /MU [<< /Type /MediaPlayerInfo /PID << /U (a) >> /MH << /V 1 >> "
                        "/BE 7 0 R /Vorix 1 >> 5 << /Type /Foo >>] /A [] /NU [" +
                            Ref(info) + "] /Vorix [2] >>");
    ExpectWritten(Dictionary_Media_Players(), "<< /Type /MediaPlayers >>");
}

TEST_F(Dictionary_Media_PlayersTest, PlayerInfo)
{
    // A string is no identifier dictionary, but the key is present, so the required check passes.
    const Dictionary_Media_PlayerInfo notIdentifier(*document, Parse("<< /PID (player) >>"));
    EXPECT_TRUE(notIdentifier.PID.IsEmpty());
    ExpectWritten(notIdentifier, "<< /Type /MediaPlayerInfo /PID (player) >>");
    // Required binds reading, not writing: a new info saves without /PID, although reading that
    // result would raise ERR_PDF_SYNTAX.
    EXPECT_TRUE(Dictionary_Media_PlayerInfo().SaveSerialize()->IsEqual(*Parse("<< /Type /MediaPlayerInfo >>")));
    // The second row fails on /Type even though its /PID is good. In the third the identifier
    // lacks /U, and its own ERR_PDF_STRUCTURE comes through the info unchanged.
    const std::vector<std::pair<std::string, ErrorCode>> faults = {
        {"<< >>", ERR_PDF_SYNTAX},
        {"<< /Type /MediaPlayers /PID << /U (x) >> >>", ERR_PDF_SYNTAX},
        {"<< /PID << /LI true >> >>", ERR_PDF_STRUCTURE},
    };
    for (const auto& row : faults) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Media_PlayerInfo(*document, Parse(row.first)); })),
                  CodeText(row.second));
    }
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Media_Players(*document, Parse("<< /Type /MediaPlayerInfo >>")); })),
              CodeText(ERR_PDF_SYNTAX));
    EXPECT_TRUE(
        Dictionary_Media_Players::Create(*document, Parse("<< /Type /MediaPlayerInfo >>"), false).IsEmpty());
}

TEST_F(Dictionary_Media_PlayersTest, SoftwareIdentifier)
{
    struct Row
    {
        std::string text;
        std::string U;
        std::string written;
    };
    // The second row gives /HI before /LI and gets them back after /U as /LI, /HI, followed by the
    // unheld entries in their input order.
    const std::vector<Row> rows = {
        {"<< /U (x) >>", "x", "<< /U (x) >>"},
        // /Type is kept as read, whatever it names; the version bounds and
        // systems no member holds stay too.
        {"<< /HI false /LI true /OS [(MACOS)] /H [2] /L [1 0] /U (a:b) /Type /Foo >>", "a:b",
         "<< /Type /Foo /U (a:b) /LI true /HI false /OS [(MACOS)] /H [2] /L [1 0] >>"},
        {"<< /U () /LI 1 >>", "", "<< /U () /LI 1 >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_SoftwareIdentifier read(*document, Parse(row.text));
        EXPECT_EQ(ASCIIConvert(read.U), row.U);
        ExpectWritten(read, row.written);
    }
    ExpectWritten(Dictionary_SoftwareIdentifier(), "<< /U () >>");
    // A missing /U is a structure error, while one that is present but unusable is a syntax error:
    // a name in the second row, bytes above 7F in the third.
    const std::vector<std::pair<std::string, ErrorCode>> faults = {
        {"<< >>", ERR_PDF_STRUCTURE},
        {"<< /U /x >>", ERR_PDF_SYNTAX},
        {"<< /U <C3A9> >>", ERR_PDF_SYNTAX},
    };
    for (const auto& row : faults) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_SoftwareIdentifier(*document, Parse(row.first)); })),
                  CodeText(row.second));
    }
    // Even with check true a foreign /Type passes, since this class does not test it; a string is
    // refused because it is no dictionary.
    EXPECT_FALSE(Dictionary_SoftwareIdentifier::Create(*document, Put("<< /Type /Any /U (x) >>"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_SoftwareIdentifier::Create(*document, Put("(x)"), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
