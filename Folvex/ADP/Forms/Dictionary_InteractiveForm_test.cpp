// The interactive form: its field list always written, the defaults left
// out, the two forms of /XFA, and values no member takes kept as found.
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;

class Dictionary_InteractiveFormTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_InteractiveFormTest, MembersAreReadAndWrittenInKeyOrder)
{
    const COS::ObjectPtr field = Put("<< /FT /Tx /T (a) >>");
    const COS::ObjectPtr other = Put("<< /FT /Btn /T (b) >>");
    const COS::ObjectPtr xfa = Put(Testing::StreamOf("<< /Length 4 >>", "<x/>"));
    const COS::ObjectPtr datasets = Put(Testing::StreamOf("<< /Length 4 >>", "<d/>"));
    const std::string fields = "[" + Ref(field) + " 5 " + Ref(other) + "]";
    struct Row
    {
        std::string text;
        std::size_t fields;
        bool needAppearances;
        std::uint32_t sigFlags;
        bool stream;
        int pairs; // packets in the pair list; -1: no pair list
        std::string written;
        std::string firstPacket = {}; // the name of the first packet, as written
    };
    const Row rows[] = {
        {"<< >>", 0, false, 0, false, -1, "<< /Fields [] >>"},
        // Defaults the file spells out are written back as read.
        {"<< /NeedAppearances false /SigFlags 0 >>", 0, false, 0, false, -1,
         "<< /Fields [] /NeedAppearances false /SigFlags 0 >>"},
        {"<< /SigFlags 3 /NeedAppearances true /Fields " + fields + " >>", 3, true, 3, false, -1,
         "<< /Fields " + fields + " /NeedAppearances true /SigFlags 3 >>"},
        // A negative /SigFlags is no flag set; it stays as it was found.
        {"<< /SigFlags -1 >>", 0, false, 0, false, -1, "<< /Fields [] /SigFlags -1 >>"},
        {"<< /Q 1 /DA (/Helv 0 Tf 0 g) /DR << /Font << >> >> /CO [" + Ref(field) + "] /Vorix 2 >>", 0, false,
         0, false, -1,
         "<< /Fields [] /CO [" + Ref(field) + "] /DR << /Font << >> >> /DA (/Helv 0 Tf 0 g) /Q 1 /Vorix 2 >>"},
        {"<< /XFA " + Ref(xfa) + " >>", 0, false, 0, true, -1, "<< /Fields [] /XFA " + Ref(xfa) + " >>"},
        {"<< /XFA [(template) " + Ref(xfa) + " (datasets) " + Ref(datasets) + "] >>", 0, false, 0, false, 2,
         "<< /Fields [] /XFA [(template) " + Ref(xfa) + " (datasets) " + Ref(datasets) + "] >>", "(template)"},
        // A trailing name without its stream, and a pair whose second is
        // no stream, are no packets, but are written back as read.
        {"<< /XFA [(template) " + Ref(xfa) + " (datasets)] >>", 0, false, 0, false, 1,
         "<< /Fields [] /XFA [(template) " + Ref(xfa) + " (datasets)] >>", "(template)"},
        {"<< /XFA [(a) 5 (b) " + Ref(xfa) + "] >>", 0, false, 0, false, 1,
         "<< /Fields [] /XFA [(a) 5 (b) " + Ref(xfa) + "] >>", "(b)"},
        {"<< /XFA [] >>", 0, false, 0, false, 0, "<< /Fields [] /XFA [] >>"},
        {"<< /XFA 7 >>", 0, false, 0, false, -1, "<< /Fields [] /XFA 7 >>"},
        // A /Fields that is no array does not make the form unreadable.
        {"<< /Fields 5 >>", 0, false, 0, false, -1, "<< /Fields 5 >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_InteractiveForm read(*document, Parse(row.text));
        EXPECT_EQ(read.fields.size(), row.fields);
        EXPECT_EQ(read.needAppearances, row.needAppearances);
        EXPECT_EQ(read.sigFlags, row.sigFlags);
        EXPECT_EQ(!read.xfaStream.IsEmpty(), row.stream);
        ExpectWritten(read, row.written);
        ASSERT_EQ(!read.xfaPairs.IsEmpty(), row.pairs >= 0);
        if (row.pairs < 0)
            continue;
        ASSERT_EQ(read.xfaPairs->size(), std::size_t(row.pairs));
        // Every packet is a name with its stream.
        for (const Dictionary_InteractiveForm::XFAPairs::Item& packet : *read.xfaPairs)
            EXPECT_TRUE(packet.second.IsIndirect() && !packet.first.IsEmpty());
        if (!row.firstPacket.empty())
            EXPECT_TRUE(read.xfaPairs->front().first->SaveSerialize()->IsEqual(*Parse(row.firstPacket)));
    }
    ExpectWritten(Dictionary_InteractiveForm(), "<< /Fields [] >>");
}

TEST_F(Dictionary_InteractiveFormTest, FieldsGivenByReferenceAreRead)
{
    const COS::ObjectPtr field = Put("<< /FT /Tx /T (a) >>");
    const COS::ObjectPtr array = Put("[" + Ref(field) + "]");
    const Dictionary_InteractiveForm read(*document, Parse("<< /Fields " + Ref(array) + " >>"));
    ASSERT_EQ(read.fields.size(), 1u);
    EXPECT_EQ(read.fields[0]->fieldType, Dictionary_InteractiveForm_Field::FT::Text);
    EXPECT_TRUE(Dictionary_InteractiveForm::Create(*document, Put("7"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_InteractiveForm::Create(*document, Put("<< >>"), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
