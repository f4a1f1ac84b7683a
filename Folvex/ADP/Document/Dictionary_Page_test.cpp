// Pages and their separation information: every entry read and written
// back, the two forms of the contents, the annotations as fields or other
// annotations, and what never fails a page.
#include "Folvex/ADP/Document/Dictionary_Page.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Document/StructureTesting.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/ADP/Graphics/Dictionary_GroupAttributes.h"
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

// Adds nothing to its base, which supplies the document and the helpers that put objects into it.
// The tests build targets there, parse a literal dictionary, read it through the class
// constructor, then check both the members and the text written back. The second check is the one
// that catches a value lost without any error.
class Dictionary_PageTest : public Testing::StructureTest
{
};

TEST_F(Dictionary_PageTest, EveryEntryIsWrittenBackAsRead)
{
    // This parent has no kids but a /Count of 1. That does not matter, because the page binds
    // /Parent as a reference and the test asserts further down that it was not loaded.
    const std::string parent = Ref(Put("<< /Type /Pages /Kids [] /Count 1 >>"));
    // The data is three bytes, matching /Length 3. This one stream serves as /Contents, /Thumb and
    // /Metadata, since the page is read without any of these targets having to suit its key.
    const std::string contents = Ref(Put(StreamOf("<< /Length 3 >>", "0 g")));
    const std::string annotation = Ref(Put("<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] >>"));
    const std::string bead = Ref(Put("<< /Type /Bead >>"));
    const std::string node = Ref(Put("<< /Type /NavNode /Dur 2 >>"));
    // Every key of a page once, some direct, some by reference, with an
    // entry no row models.
    const std::string page =
        "<< /Type /Page /Parent " + parent + " /LastModified (D:20240102030405Z) /Resources << /ProcSet [/PDF] >> "
        "/MediaBox [0 0 612 792] /CropBox [10 10 600 780] /BleedBox [5 5 607 787] /TrimBox [20 20 590 770] "
        "/ArtBox [30 30 580 760] /BoxColorInfo << /TrimBox << /W 2 /S /D >> >> /Contents " + contents +
        " /Rotate 180 /Group << /S /Transparency /CS /DeviceRGB >> /Thumb " + contents + " /B [" + bead +
        "] /Dur 2.5 /Trans << /S /Dissolve /D 1 >> /Annots [" + annotation + "] /AA << /O << /S /JavaScript "
        "/JS (1) >> >> /Metadata " + contents + " /PieceInfo << /App << /Private 3 >> >> /StructParents 4 "
        "/ID <0102> /PZ 1.5 /SeparationInfo << /DeviceColorant /Cyan >> /Tabs /S /TemplateInstantiated /Tpl "
        "/PresSteps " + node + " /UserUnit 2.5 /VP [<< /Type /Viewport /BBox [0 0 1 1] >>] /PageLabel (kept) >>";
    const Dictionary_Page read(*document, Parse(page));
    // The handles are of different types, so they are gathered through their common base. The user
    // unit is a plain number and the contents array has to stay empty, which is why both are
    // checked apart from this list. A handle member added to the page belongs here, together with
    // its key in the text above.
    for (const Memory::SwapablePtrBase* member : std::vector<const Memory::SwapablePtrBase*>{
             &read.parent, &read.lastModified, &read.resources, &read.mediaBox, &read.cropBox, &read.bleedBox,
             &read.trimBox, &read.artBox, &read.boxColorInfo, &read.contentsStream, &read.rotation, &read.group,
             &read.thumbnail, &read.beads, &read.duration, &read.transition, &read.annotations,
             &read.additionalActions, &read.metadata, &read.pieceInfo, &read.structParents, &read.webCaptureID,
             &read.preferredZoom, &read.separationInfo, &read.tabOrder, &read.templateInstantiated,
             &read.presSteps, &read.viewports})
        EXPECT_FALSE(member->IsEmpty());
    // Two members share the key /Contents, and the form of the value decides which one is filled.
    // A reference to a stream must leave the array member empty.
    EXPECT_TRUE(read.contentsArray.IsEmpty());
    EXPECT_EQ(read.userUnit, 2.5);
    // The single kept entry is /PageLabel. A second one would mean that a key has lost its row or
    // that a member turned its value down; the comparison of the written text alone would not show
    // this, because kept entries are written back too.
    EXPECT_EQ(read.keptEntries.Size(), 1u);
    // Nothing given by reference was read.
    EXPECT_FALSE(read.parent.IsLoaded() || read.contentsStream.IsLoaded() || read.presSteps.IsLoaded());
    // The text holds inline values and references side by side, so equality also shows that the
    // references are written as references and the inline values stay inline.
    EXPECT_TRUE(Written(read.SaveSerialize(), page));
}

// The form is judged on the target, not on how it is given: an array by reference fills the array
// member just as an inline one does, while a number, a dictionary or a dangling reference fills
// neither.
TEST_F(Dictionary_PageTest, ContentsIsOneStreamOrAnArrayOfThem)
{
    const COS::ObjectPtr stream = Put(StreamOf("<< /Length 3 >>", "0 g"));
    const std::string array = "[" + Ref(stream) + " " + Ref(stream) + "]";
    const COS::ObjectPtr toArray = Put(array);
    struct Row
    {
        std::string contents;
        bool stream;
        std::size_t elements; // of an array read inline
        bool array;
    };
    // The inline array names the same stream twice and must give 2 elements, so duplicates are not
    // merged. The array by reference has 0 here, which means its size is not checked, not that it
    // is empty.
    const std::vector<Row> rows = {
        {Ref(stream), true, 0, false}, {array, false, 2, true},     {Ref(toArray), false, 0, true},
        {"7", false, 0, false},        {"<< /A 1 >>", false, 0, false}, {Ref(Missing()), false, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.contents);
        const std::string text = "<< /Type /Page /Contents " + row.contents + " >>";
        const Dictionary_Page read(*document, Parse(text));
        EXPECT_EQ(!read.contentsStream.IsEmpty(), row.stream);
        EXPECT_EQ(!read.contentsArray.IsEmpty(), row.array);
        // The size is reached through the handle, so rows with 0 must skip this: in most of them
        // the array member is empty and there is nothing to dereference.
        if (row.elements)
            EXPECT_EQ(read.contentsArray->size(), row.elements);
        // A value of neither form is kept as it was.
        EXPECT_TRUE(Written(read.SaveSerialize(), text));
    }
    // Both set by a caller: the array stands.
    Dictionary_Page made;
    // Reading never fills both members, so this state can only come from a caller. Both map to one
    // key, and the expected text shows that the stream reference is dropped, not merged into the
    // array.
    made.contentsStream = Stream::Create(*document, stream, false);
    made.contentsArray = Array<StreamPtr>::Create(*document, toArray, false);
    EXPECT_TRUE(Written(made.SaveSerialize(), "<< /Type /Page /Contents " + Ref(toArray) + " >>"));
}

TEST_F(Dictionary_PageTest, StreamsThatCannotBeDecodedNeverFailThePage)
{
    // The nine bytes agree with /Length 9 but are no deflate data, so the stream can be found and
    // stored while decoding it would fail.
    const std::string broken = Ref(Put(StreamOf("<< /Length 9 /Filter /FlateDecode >>", "not flate")));
    const std::string image = Ref(Put(StreamOf(
        "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray "
        "/Length 4 /Filter /DCTDecode >>",
        "junk")));
    // The broken stream also stands as the font F1, where a dictionary would be expected. The
    // resources must still list it, because counting the entries does not call for a valid target.
    const std::string text = "<< /Type /Page /Contents " + broken + " /Thumb " + broken + " /Resources << /XObject "
                             "<< /Im1 " + image + " >> /Font << /F1 " + broken + " >> >> >>";
    const Dictionary_Page read(*document, Parse(text));
    EXPECT_FALSE(read.contentsStream.IsEmpty());
    // This has to come before the arrow operator is used on the handle below, since that loads the
    // stream. It shows that reading the page only bound the reference, so no filter has run yet.
    EXPECT_FALSE(read.contentsStream.IsLoaded());
    EXPECT_FALSE(read.thumbnail.IsEmpty());
    EXPECT_EQ(read.resources->xObject.first.size(), 1u);
    EXPECT_EQ(read.resources->font.values.size(), 1u);
    EXPECT_TRUE(Written(read.SaveSerialize(), text));
    // Loading the broken stream keeps it as stored, filter and all.
    const COS::ObjectPtr contents = read.contentsStream->SaveSerialize();
    // The filter and the bytes must stay together: stored bytes without /Filter would pass for
    // plain data, and /Filter beside altered bytes would describe something else.
    EXPECT_TRUE(contents->dictItems.Get("Filter")->IsEqual(*Parse("/FlateDecode")));
    EXPECT_EQ(contents->valueText, "not flate");
}

TEST_F(Dictionary_PageTest, ValuesAreKeptUnchecked)
{
    struct Row
    {
        // An empty written text means that the read text is expected back unchanged.
        std::string read;
        std::string written;
    };
    // Only two rows expect a change: a /Type /Pages that the structure shows to be a page is
    // written as /Page, and the rectangle [612 792 0 0] comes back with its corners in order as [0
    // 0 612 792]. Rotations pass as they are, whether a multiple of 90 like -450 or not like 45.
    const std::vector<Row> rows = {
        {"<< /Type /Page >>", ""},
        // A default the file spells out is written back as read.
        {"<< /Type /Page /UserUnit 1 >>", ""},
        {"<< /Type /Page /UserUnit 1.0 >>", ""},
        {"<< /Type /Page /UserUnit 2.5 >>", ""},
        {"<< /Type /Page /UserUnit /Big >>", ""},
        {"<< /Type /Page /Dur -1 /PZ 0 >>", ""},
        {"<< /Type /Pages /Contents 9 0 R >>", "<< /Type /Page /Contents 9 0 R >>"},
        {"<< /Type /Page /Rotate 45 >>", ""},
        {"<< /Type /Page /Rotate -450 /MediaBox [612 792 0 0] >>", "<< /Type /Page /Rotate -450 /MediaBox [0 0 612 792] >>"},
        {"<< /Type /Page /Tabs (R) /TemplateInstantiated 3 /LastModified (yesterday) >>", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        EXPECT_TRUE(Written(Dictionary_Page(*document, Parse(row.read)).SaveSerialize(),
                            row.written.empty() ? row.read : row.written));
    }
    // A new page: the type alone; a user unit set by a caller is a real.
    Dictionary_Page made;
    EXPECT_TRUE(Written(made.SaveSerialize(), "<< /Type /Page >>"));
    made.userUnit = 3;
    EXPECT_EQ(made.SaveSerialize()->dictItems.Get("UserUnit")->ToDouble(), 3);
}

TEST_F(Dictionary_PageTest, AReferenceToANodeIsBoundOnlyWithoutCheckAndThenFailsToLoad)
{
    // With check, the target is classified first and a node gives an empty handle. Without it the
    // handle is bound unseen, and the wrong kind shows only when the arrow operator loads it and
    // the page constructor throws. ReadKids asks KidKind before binding, so a kid of the wrong
    // kind does not end up in such a handle.
    const COS::ObjectPtr node = Put("<< /Type /Pages /Kids [] /Count 0 >>");
    EXPECT_TRUE(Dictionary_Page::Create(*document, node, true).IsEmpty());
    const Dictionary_PagePtr bound = Dictionary_Page::Create(*document, node, false);
    ASSERT_FALSE(bound.IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { bound->SaveSerialize(); })), CodeText(ERR_INCONSISTENCY));
    EXPECT_FALSE(bound.IsEmpty()) << "the failed load keeps the handle";
}

TEST_F(Dictionary_PageTest, SeparationColorantIsANameOrAString)
{
    const std::string page = Ref(Put("<< /Type /Page >>"));
    // Held as an object and not as reference text, because its object number is compared at the
    // end.
    const COS::ObjectPtr toString = Put("(Cyan)");
    struct Row
    {
        std::string colorant;
        bool name;
        bool string;
    };
    // The name and the string have a member each for the one key, chosen by the type of the
    // target, so both forms also appear by reference. The number and the dangling reference fill
    // neither member, yet must survive in the written text.
    const std::vector<Row> rows = {
        {"/Cyan", true, false},   {"(Cyan)", false, true},         {Ref(toString), false, true},
        {Ref(Put("/Cyan")), true, false}, {"5", false, false}, {Ref(Missing()), false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.colorant);
        const std::string text = "<< /Pages [" + page + " " + page + "] /DeviceColorant " + row.colorant +
                                 " /ColorSpace [/Separation /Cyan /DeviceCMYK 9 0 R] >>";
        const Dictionary_Separation read(*document, Parse(text));
        EXPECT_EQ(!read.deviceColorantName.IsEmpty(), row.name);
        EXPECT_EQ(!read.deviceColorantString.IsEmpty(), row.string);
        ASSERT_FALSE(read.pages.IsEmpty());
        EXPECT_EQ(read.pages->size(), 2u);
        EXPECT_FALSE(read.colorSpace.IsEmpty());
        EXPECT_TRUE(Written(read.SaveSerialize(), text));
    }
    // The handle must remember which object it came from. Otherwise the string would be written
    // inline and its link to the shared object lost.
    EXPECT_EQ(Dictionary_Separation(*document, Parse("<< /DeviceColorant " + Ref(toString) + " >>"))
                  .deviceColorantString.GetObjID(),
              toString->objID);
    // Both set: the string is written, in the key's one place.
    Dictionary_Separation both;
    both.deviceColorantName.Reset(new Name("Cyan"));
    both.deviceColorantString = String::Create(*document, Parse("(Magenta)"), false);
    EXPECT_TRUE(Written(both.SaveSerialize(), "<< /DeviceColorant (Magenta) >>"));
}

TEST_F(Dictionary_PageTest, AnnotationsAreFieldsOrOtherAnnotationsAndTheRestIsKept)
{
    const COS::ObjectPtr widget = Put("<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [0 0 10 10] >>");
    const COS::ObjectPtr field = Put("<< /FT /Btn /T (parent) /Kids [] >>");
    const COS::ObjectPtr link = Put("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>");
    const COS::ObjectPtr redact = Put("<< /Type /Annot /Subtype /Redact /Rect [0 0 10 10] /OverlayText (x) >>");
    // A widget given by a string /Subtype counts as one by its text.
    const COS::ObjectPtr spelt = Put("<< /Subtype (Widget) /Rect [0 0 1 1] >>");
    // The order matters: the two tables below and the indexes used after them go by position in
    // this array.
    const std::string annots = "[" + Ref(widget) + " " + Ref(field) + " " + Ref(spelt) + " " + Ref(link) + " " +
                               Ref(redact) +
                               " << /Type /Annot /Subtype /Text /Rect [1 1 2 2] /CA 1 >> 5 (text) "
                               "<< /Subtype /Widget /FT /Ch /Rect [5 5 1 1] /T (inline) >>]";
    const Dictionary_Page page(*document, Parse("<< /Type /Page /Annots " + annots + " >>"));
    ASSERT_FALSE(page.annotations.IsEmpty());
    const auto& items = *page.annotations;
    ASSERT_EQ(items.size(), 9u);
    // No position is true in both tables, as an element takes one slot at most. Positions 6 and 7,
    // the number and the string, are false in both: they keep their place as empty slots, so the
    // inline widget stays at 8.
    const bool isField[] = {true, true, true, false, false, false, false, false, true};
    const bool isAnnotation[] = {false, false, false, true, true, true, false, false, false};
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(!items[i].first.IsEmpty(), isField[i]);
        EXPECT_EQ(!items[i].second.IsEmpty(), isAnnotation[i]);
    }
    // The fields load as their class: a widget, a field without widget
    // keys, and one written inline.
    EXPECT_EQ(items[0].first->fieldType, Dictionary_InteractiveForm_Field::FT::Text);
    EXPECT_EQ(items[0].first->widget, 1);
    EXPECT_EQ(items[1].first->fieldType, Dictionary_InteractiveForm_Field::FT::Button);
    EXPECT_EQ(items[1].first->widget, 0);
    // The handle was loaded by the checks above and still counts as indirect, which is what lets
    // the array write it as a reference again.
    EXPECT_TRUE(items[0].first.IsIndirect());
    EXPECT_FALSE(items[8].first.IsIndirect());
    EXPECT_EQ(items[8].first->fieldType, Dictionary_InteractiveForm_Field::FT::Choice);
    EXPECT_EQ(items[4].second->otherSubtype, COS::NameConvert("Redact"));
    EXPECT_EQ(items[5].second->subtype, Dictionary_Annotation::Subtype::Text);
    // Every element is written back in place: references as references,
    // the inline widget inline (its rectangle normalised, the keys a
    // widget always has added).
    const std::string written = "[" + Ref(widget) + " " + Ref(field) + " " + Ref(spelt) + " " + Ref(link) + " " +
                                Ref(redact) +
                                " << /Type /Annot /Subtype /Text /Rect [1 1 2 2] /CA 1 >> 5 (text) "
                                "<< /FT /Ch /T (inline) /Type /Annot /Subtype /Widget /Rect [1 1 5 5] /H /I >>]";
    // Two steps: the page must write the same array as the member does, and that array must then
    // match the expected text.
    EXPECT_TRUE(page.SaveSerialize()->dictItems.Get("Annots")->IsEqual(*page.annotations->SaveSerialize()));
    EXPECT_TRUE(Written(page.annotations->SaveSerialize(), written));
}

TEST_F(Dictionary_PageTest, AnInlineFieldItsClassRefusesIsKeptInItsSlot)
{
    // A widget whose /Type is not Annot: that element is kept as read with a
    // warning, and the page's other annotations are still read.
    const COS::ObjectPtr link = Put("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>");
    // The /Subtype sends the first element to the field class, which refuses its /Type. The link
    // comes second to show that reading goes on after the refusal.
    const std::string annots = "[<< /Type /Foo /Subtype /Widget /Rect [0 0 1 1] >> " + Ref(link) + "]";
    // Must stand before the page is made, since the warning is raised while the constructor reads
    // /Annots.
    COS::Testing::WarningCollector warnings;
    const Dictionary_Page page(*document, Parse("<< /Type /Page /Annots " + annots + " >>"));
    ASSERT_FALSE(page.annotations.IsEmpty());
    ASSERT_EQ(page.annotations->size(), 2u);
    EXPECT_TRUE((*page.annotations)[0].first.IsEmpty());
    EXPECT_TRUE((*page.annotations)[0].second.IsEmpty());
    EXPECT_FALSE((*page.annotations)[1].second.IsEmpty());
    // Comparing the whole list demands exactly one warning, so the valid link must raise none.
    EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeText(ERR_PDF_SYNTAX)});
    EXPECT_TRUE(Written(page.SaveSerialize(), "<< /Type /Page /Annots " + annots + " >>"));
}

TEST_F(Dictionary_PageTest, TheTransparencyGroupLoadsAsItsClassAndIsWrittenBackAsRead)
{
    typedef Dictionary_GroupAttributes::Subtype Subtype;
    const std::string byReference = Ref(Put("<< /S /Transparency /I true >>"));
    struct Row
    {
        std::string group;
        bool taken;
    };
    // A group is taken when its /S is /Transparency and its /Type is absent or /Group. The
    // /Pattern row has the right /S and is still refused.
    const std::vector<Row> rows = {
        // Without /Type, with it, by reference: each stays as the file has it.
        {"<< /S /Transparency /CS /DeviceRGB /K true >>", true},
        {"<< /Type /Group /S /Transparency /I false >>", true},
        {byReference, true},
        // Not a transparency group: kept, never failing the page.
        {"<< /S /Knockout >>", false},
        {"<< /Type /Group >>", false},
        {"<< /Type /Pattern /S /Transparency >>", false},
        {"[/Transparency]", false},
        {"/Transparency", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.group);
        const std::string text = "<< /Type /Page /Group " + row.group + " /Rotate 90 >>";
        const Dictionary_Page read(*document, Parse(text));
        EXPECT_EQ(!read.group.IsEmpty(), row.taken);
        // Only a taken group can be dereferenced. Doing so loads it, so the comparison that
        // follows also shows that a loaded group is written as the file had it, without an added
        // /Type and still as a reference where it was one.
        if (row.taken)
            EXPECT_EQ(read.group->S, Subtype::Transparency);
        EXPECT_TRUE(Written(read.SaveSerialize(), text));
    }
    const Dictionary_Page colored(*document, Parse("<< /Type /Page /Group << /S /Transparency /CS /DeviceRGB >> >>"));
    EXPECT_FALSE(colored.group->CS.IsEmpty());
    // A group set by a caller is written whole, with its /Type.
    Dictionary_Page made;
    // The same dictionary without /Type, but assigned instead of read with the page: now /Type
    // /Group is added, while the first row above stays without it.
    made.group = Dictionary_GroupAttributes::Create(*document, Parse("<< /S /Transparency >>"), false);
    EXPECT_TRUE(Written(made.SaveSerialize(), "<< /Type /Page /Group << /Type /Group /S /Transparency >> >>"));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
