// Media durations: the kind from /S, the time span only for the kind T, a
// time span its class turns down kept as it was, and the refusals.
#include "Folvex/ADP/Media/Dictionary_Media_Duration.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Media/MediaTesting.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::CodeText;
using Testing::Ref;

typedef Dictionary_Media_Duration Duration;
typedef enum Duration::Subtype Kind;

class Dictionary_Media_DurationTest : public Testing::MediaTest
{
};

TEST_F(Dictionary_Media_DurationTest, TheKindDecidesWhetherTheTimeSpanIsReadAndWritten)
{
    ExpectWritten(Duration(), "<< /Type /MediaDuration /S /I >>");
    const Kind kinds[] = {Kind::I, Kind::F, Kind::T, Kind::T, Kind::I};
    ExpectMediaRows<Duration>(
        {
            {"<< /S /I >>", "<< /Type /MediaDuration /S /I >>"},
            {"<< /Type /MediaDuration /S /F /Vorix [1] >>", ""},
            {"<< /Type /MediaDuration /S /T /T << /Type /Timespan /S /S /V 10 >> >>", ""},
            // A time span without /S is kept as written, never dropped.
            {"<< /T << /V 10 >> /S /T >>", "<< /Type /MediaDuration /S /T /T << /V 10 >> >>"},
            // The time span of another kind is not read, but kept.
            {"<< /Type /MediaDuration /S /I /T << /S /S /V 3 >> >>", ""},
        },
        [&](const Duration& duration, std::size_t row) {
            EXPECT_EQ(duration.Subtype, kinds[row]);
            EXPECT_EQ(duration.T.IsEmpty(), row != 2);
        });

    // A time span set on another kind stays in memory unwritten; a kind
    // outside the list writes /Type alone.
    Duration made;
    made.T = Dictionary_Timespan::Create(*document, Parse("<< /S /S /V 1 >>"), false);
    ExpectWritten(made, "<< /Type /MediaDuration /S /I >>");
    made.Subtype = Kind::T;
    ExpectWritten(made, "<< /Type /MediaDuration /S /T /T << /Type /Timespan /S /S /V 1 >> >>");
    made.Subtype = static_cast<Kind>(7);
    EXPECT_TRUE(made.SaveSerialize()->IsEqual(*Parse("<< /Type /MediaDuration >>")));
}

// The time span loads as its class; one its class cannot read is reported,
// never fails the duration, and is written back as it was.
TEST_F(Dictionary_Media_DurationTest, TheTimeSpanLoadsAsItsClassAndADamagedOneIsKept)
{
    const Duration direct(*document, Parse("<< /S /T /T << /S /S /V 2.5 >> >>"));
    ASSERT_FALSE(direct.T.IsEmpty());
    ASSERT_FALSE(direct.T->V.IsEmpty());
    EXPECT_EQ(direct.T->V->GetAsDouble(), 2.5);

    const COS::ObjectPtr target = Put("<< /Type /Timespan /S /S /V 7 >>");
    const Duration referenced(*document, Parse("<< /S /T /T " + Ref(target) + " >>"));
    ASSERT_FALSE(referenced.T.IsEmpty());
    EXPECT_EQ(referenced.T->V->GetAsDouble(), 7.0);
    ExpectWritten(referenced, "<< /Type /MediaDuration /S /T /T " + Ref(target) + " >>");

    COS::Testing::WarningCollector warnings;
    const Duration damaged(*document, Parse("<< /S /T /T << /S /S >> >>"));
    EXPECT_TRUE(damaged.T.IsEmpty());
    EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeText(ERR_PDF_SYNTAX)});
    ExpectWritten(damaged, "<< /Type /MediaDuration /S /T /T << /S /S >> >>");
}

TEST_F(Dictionary_Media_DurationTest, MissingOrUnknownKindsAndAMissingTimeSpanAreRefused)
{
    ExpectMediaRefusals<Duration>({
        {"<< >>", ERR_PDF_SYNTAX},
        {"<< /S /X >>", ERR_PDF_SYNTAX},
        {"<< /S (I) >>", ERR_PDF_SYNTAX},
        {"<< /S /T >>", ERR_PDF_SYNTAX},
        {"<< /Type /Foo /S /I >>", ERR_PDF_SYNTAX},
    });
    EXPECT_TRUE(Duration::Create(*document, Parse("<< /Type /Foo /S /I >>"), false).IsEmpty());
    EXPECT_FALSE(Duration::Create(*document, Put("<< /S /X >>"), true).IsEmpty());
    EXPECT_FALSE(Duration::Create(*document, Put("<< /S /F >>"), true).IsEmpty());
    EXPECT_TRUE(Duration::Create(*document, Put("<< /Type /MediaClip /S /F >>"), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
