// Resource dictionaries: categories and procedure sets read leniently and
// written back in the file's form until they change.
#include "Folvex/ADP/Document/Dictionary_Resource.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/StructureTesting.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::StreamOf;
using Testing::Written;

typedef Dictionary_Resource::Proc Proc;

class Dictionary_ResourceTest : public Testing::StructureTest
{
};

TEST_F(Dictionary_ResourceTest, ProcedureSetsAreTheFiveNamesKeptInTheFilesFormUntilChanged)
{
    const std::string toArray = Ref(Put("[/ImageB /Text]"));
    struct Row
    {
        std::string procSet;
        std::set<Proc> read;
    };
    const std::vector<Row> rows = {
        {"[/PDF /Text /PDF /Unknown 3 " + Ref(Put("/ImageI")) + "]", {Proc::PDF, Proc::Text, Proc::ImageI}},
        {"[/PDF /ImageC /Text]", {Proc::PDF, Proc::Text, Proc::ImageC}},
        {toArray, {Proc::Text, Proc::ImageB}},
        {"/PDF", {}},
        {"[/pdf (Text)]", {}},
        {Ref(Missing()), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.procSet);
        const std::string text = "<< /ProcSet " + row.procSet + " >>";
        Dictionary_Resource read(*document, Parse(text));
        EXPECT_EQ(read.procSet, row.read);
        EXPECT_TRUE(Written(read.SaveSerialize(), text));
        // Changed, the set is written as the names in their order.
        read.procSet.insert(Proc::ImageC);
        read.procSet.erase(Proc::ImageI);
        std::string names;
        for (const Proc proc : read.procSet)
            names += std::string(" /") + (proc == Proc::PDF      ? "PDF"
                                          : proc == Proc::Text   ? "Text"
                                          : proc == Proc::ImageB ? "ImageB"
                                                                 : "ImageC");
        if (read.procSet != row.read)
            EXPECT_TRUE(Written(read.SaveSerialize(), "<< /ProcSet [" + names + " ] >>"));
        // Cleared, even a value kept as read gives way.
        read.procSet.clear();
        EXPECT_TRUE(Written(read.SaveSerialize(), "<< >>"));
    }
    // Read without one, written without one; a new dictionary has all five.
    EXPECT_TRUE(Written(Dictionary_Resource(*document, Parse("<< >>")).SaveSerialize(), "<< >>"));
    Dictionary_Resource made;
    EXPECT_TRUE(Written(made.SaveSerialize(), "<< /ProcSet [/PDF /Text /ImageB /ImageC /ImageI] >>"));
    made.procSet.insert(static_cast<Proc>(9));
    EXPECT_EQ(Code(ExpectErrors([&] { made.SaveSerialize(); })), CodeText(ERR_INCONSISTENCY));
}

TEST_F(Dictionary_ResourceTest, CategoriesKeepEveryEntryAndNeverFailTheDictionary)
{
    const std::string font = Ref(Put("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    const std::string image = Ref(Put(StreamOf("<< /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 "
                                               "/ColorSpace /DeviceGray /Filter /FlateDecode /Length 3 >>",
                                               "bad")));
    const std::vector<std::string> rows = {
        "<< /Font << /F1 " + font + " /F2 3 >> >>",
        "<< /Font << >> /ExtGState 3 /ColorSpace " + Ref(Missing()) + " >>",
        "<< /XObject << /Im1 " + image + " /Fm1 " + Ref(Missing()) + " >> /Pattern << /P1 " + Ref(Missing()) +
            " >> >>",
        "<< /Properties << /MC0 << /Type /Private /Data [1 2] >> /MC1 " + Ref(Put("<< /Type /OCG /Name (L) >>")) +
            " >> /Shading << /Sh1 << /ShadingType 2 >> >> >>",
        "<< /ExtGState << /GS1 << /CA 0.5 >> >> /Font << /F1 " + font + " >> /ProcSet [/PDF] /Vorix (kept) >>",
    };
    for (const std::string& text : rows) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Written(Dictionary_Resource(*document, Parse(text)).SaveSerialize(), text));
    }
    const Dictionary_Resource fonts(*document, Parse(rows[0]));
    ASSERT_EQ(fonts.font.values.count("F1"), 1u);
    EXPECT_FALSE(fonts.font.values.at("F1").IsLoaded());
    const Dictionary_Resource objects(*document, Parse(rows[2]));
    EXPECT_EQ(objects.xObject.first.size() + objects.xObject.second.size() + objects.xObject.third.size(), 2u);
    EXPECT_FALSE(objects.xObject.first.at("Im1").IsLoaded());
    // An empty category read from the file is kept as it was; one that is
    // no dictionary too, and neither counts as holding anything.
    const Dictionary_Resource empty(*document, Parse(rows[1]));
    EXPECT_TRUE(empty.font.values.empty() && empty.extGState.values.empty() && empty.colorSpace.values.empty());
}

TEST_F(Dictionary_ResourceTest, ACategoryByReferenceStaysOneUntilItChanges)
{
    const std::string font = Ref(Put("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    const COS::ObjectPtr fonts = Put("<< /F1 " + font + " /F9 (odd) >>");
    const std::string text = "<< /Font " + Ref(fonts) + " /ProcSet [/PDF /Text] >>";
    Dictionary_Resource read(*document, Parse(text));
    EXPECT_TRUE(Written(read.SaveSerialize(), text));

    // A new font: the category is written inline, its entries references.
    read.font.values["F2"] = read.font.values["F1"];
    EXPECT_TRUE(Written(read.SaveSerialize(),
                        "<< /Font << /F1 " + font + " /F2 " + font + " /F9 (odd) >> /ProcSet [/PDF /Text] >>"));
    // Back as it was read: the reference again.
    read.font.values.erase("F2");
    EXPECT_TRUE(Written(read.SaveSerialize(), text));
    // Emptied: the category is gone.
    read.font.values.clear();
    read.font.keptEntries.Clear();
    EXPECT_TRUE(Written(read.SaveSerialize(), "<< /ProcSet [/PDF /Text] >>"));

    // A name a caller puts in two maps of one category is written once,
    // with the later map's entry.
    const std::string image = Ref(Put("<< /Subtype /Image >>"));
    const std::string form = Ref(Put("<< /Subtype /Form >>"));
    Dictionary_Resource made;
    made.procSet.clear();
    made.xObject.first["X"] = Stream_XObject_Image::Create(*document, Parse("[" + image + "]")->arrayItems[0], false);
    made.xObject.third["X"] = Stream_XObject_Form::Create(*document, Parse("[" + form + "]")->arrayItems[0], false);
    EXPECT_TRUE(Written(made.SaveSerialize(), "<< /XObject << /X " + form + " >> >>"));
}

TEST_F(Dictionary_ResourceTest, PropertyListsAndGraphicsStatesLoadAsTheirClasses)
{
    const std::string group = Ref(Put("<< /Type /OCG /Name (Layer) >>"));
    const std::string membership = Ref(Put("<< /Type /OCMD /OCGs " + group + " /P /AllOff >>"));
    const std::string state = Ref(Put("<< /Type /ExtGState /CA 0.5 >>"));
    const std::string text =
        "<< /ExtGState << /GS0 " + state + " /GS1 << /ca 0.25 /BM /Multiply >> /GS2 << /Type /Pattern >> /GS3 7 >> "
        "/Properties << /P0 " + group + " /P1 " + membership + " /P2 << /Type /OCG /Name (Inline) >> "
        "/P3 << /Type /OCMD /OCGs [" + group + "] >> /P4 << /MCID 1 /Vendor (v) >> /P5 " +
        Ref(Put("<< /Type /OCGX >>")) + " /P6 " + Ref(Missing()) + " /P7 3 >> >>";
    const Dictionary_Resource read(*document, Parse(text));
    const auto& properties = read.properties;
    EXPECT_EQ(properties.first.size(), 2u);
    EXPECT_EQ(properties.second.size(), 2u);
    ASSERT_TRUE(properties.first.count("P0") && properties.first.count("P2"));
    ASSERT_TRUE(properties.second.count("P1") && properties.second.count("P3"));
    // Groups and memberships by reference are bound, read when first used.
    EXPECT_FALSE(properties.first.at("P0").IsLoaded());
    EXPECT_EQ(properties.first.at("P0")->name, u"Layer");
    EXPECT_EQ(properties.first.at("P2")->name, u"Inline");
    EXPECT_EQ(properties.second.at("P1")->policy, Dictionary_OC_Membership::VisibilityPolicy::AllOff);
    EXPECT_FALSE(properties.second.at("P3")->groups.IsEmpty());
    // Any other property list stays a stub, or kept as found.
    EXPECT_TRUE(properties.third.count("P4") && properties.third.count("P5") && properties.third.count("P6"));
    EXPECT_EQ(properties.third.size() + properties.keptEntries.Size(), 4u);

    ASSERT_EQ(read.extGState.values.size(), 2u);
    EXPECT_FALSE(read.extGState.values.at("GS0").IsLoaded());
    EXPECT_EQ(read.extGState.values.at("GS0")->CA->GetAsDouble(), 0.5);
    EXPECT_EQ(read.extGState.values.at("GS1")->GetBlendMode(), "Multiply");
    EXPECT_EQ(read.extGState.keptEntries.Size(), 2u);
    // Everything written back as read: a graphics state given inline gains
    // no /Type, references stay references.
    EXPECT_TRUE(Written(read.SaveSerialize(), text));

    // A direct value its class finds damaged is passed on with a warning: a
    // group becomes a stub like any other property list, a colour space is
    // kept as found. The other entries of its category read, so the content
    // that uses them still finds them.
    const std::string damaged = "<< /Properties << /P0 " + group + " /P1 << /Type /OCG /Name 5 >> >> /ExtGState << "
                                "/GS0 " + state + " >> /ColorSpace << /CS0 /DeviceRGB "
                                "/CS1 [/Indexed /DeviceRGB 256 <00>] /CS2 [/ICCBased 3] >> >>";
    COS::Testing::WarningCollector warnings;
    const Dictionary_Resource kept(*document, Parse(damaged));
    EXPECT_EQ(kept.properties.first.count("P0"), 1u);
    EXPECT_TRUE(kept.properties.second.empty());
    EXPECT_EQ(kept.properties.third.count("P1"), 1u);
    EXPECT_EQ(kept.extGState.values.size(), 1u);
    EXPECT_EQ(kept.colorSpace.values.count("CS0"), 1u);
    EXPECT_EQ(kept.colorSpace.values.count("CS1"), 0u);
    EXPECT_EQ(kept.colorSpace.keptEntries.Size() + kept.colorSpace.values.size(), 3u);
    EXPECT_GE(warnings.received.size(), 2u);
    EXPECT_TRUE(Written(kept.SaveSerialize(), damaged));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
