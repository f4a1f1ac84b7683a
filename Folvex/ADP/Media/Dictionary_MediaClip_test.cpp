// Media clips: clip data and clip sections, their must-honour and
// best-effort dictionaries, what stays as read, and the walk down a
// section's sources.
#include "Folvex/ADP/Media/Dictionary_MediaClip.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

typedef enum Dictionary_MediaClip::Subtype Kind;

class Dictionary_MediaClipTest : public Testing::DocumentStructureTest
{
};

// Which members are set, by key; section members with an "s" before.
std::string SetMembers(const Dictionary_MediaClip& clip)
{
    // CT is a string value asked with empty(), so an empty /CT counts as not set; the others are
    // handles. The order of this list fixes the order in the result: a clip data with a name and a
    // file specification gives "N D".
    const std::vector<std::pair<const char*, bool>> members = {
        {"N", !clip.N.IsEmpty()},
        {"D", !clip.mcd.D.IsEmpty()},
        {"DForm", !clip.mcd.DForm.IsEmpty()},
        {"CT", !clip.mcd.CT.empty()},
        {"P", !clip.mcd.P.IsEmpty()},
        {"Alt", !clip.mcd.Alt.IsEmpty()},
        {"PL", !clip.mcd.PL.IsEmpty()},
        {"MH", !clip.mcd.MH.IsEmpty()},
        {"BE", !clip.mcd.BE.IsEmpty()},
        {"sD", !clip.sectionD.IsEmpty()},
        {"sAlt", !clip.sectionAlt.IsEmpty()},
        {"sMH", !clip.sectionMH.IsEmpty()},
        {"sBE", !clip.sectionBE.IsEmpty()},
    };
    std::string set;
    for (const auto& member : members)
        if (member.second)
            set += (set.empty() ? "" : " ") + std::string(member.first);
    return set;
}

TEST_F(Dictionary_MediaClipTest, KindsReadTheirOwnKeysAndKeepTheRest)
{
    // Both objects are stored in the document, so the rows can check that a reference is written
    // back as a reference, while a dictionary given directly is written in place with its /Type
    // added.
    const COS::ObjectPtr form = Put(Testing::StreamOf("<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>", ""));
    const COS::ObjectPtr file = Put("<< /Type /Filespec /F (movie.mp4) >>");
    const std::string formRef = Ref(form);
    const std::string fileRef = Ref(file);
    struct Row
    {
        std::string text;
        Kind kind;
        // A generic clip also holds MCD, so the kind alone cannot tell an /S of /MCX from a real
        // clip data; this flag does.
        bool unknown;
        std::string set;
        std::string written;
    };
    // The expected text starts with /Type, then /S if there was one, then the keys of the kind in
    // table order, and last the keys the kind does not have. For << /S /MCX /D (x) /N (n) >> only
    // N is known, so /N is written before /D though it was read after it.
    const std::vector<Row> rows = {
        {"<< /S /MCD >>", Kind::MCD, false, "", "<< /Type /MediaClip /S /MCD >>"},
        // Every member of a clip data, written in key order with N last.
        {"<< /N (clip) /BE << /BU (http://b) >> /MH << /BU (http://a) >> /PL << /MU [] >> /Alt [(en) (Hi)] "
         "/P << /TF (TEMPACCESS) >> /CT (video/mp4) /D " + fileRef + " /S /MCD /Type /MediaClip >>",
         Kind::MCD, false, "N D CT P Alt PL MH BE",
         "<< /Type /MediaClip /S /MCD /D " + fileRef + " /CT (video/mp4) "
         "/P << /Type /MediaPermissions /TF (TEMPACCESS) >> /Alt [(en) (Hi)] /PL << /Type /MediaPlayers /MU [] >> "
         "/MH << /BU (http://a) >> /BE << /BU (http://b) >> /N (clip) >>"},
        {"<< /S /MCD /D " + formRef + " >>", Kind::MCD, false, "DForm",
         "<< /Type /MediaClip /S /MCD /D " + formRef + " >>"},
        {"<< /S /MCD /D << /F (a.mov) >> >>", Kind::MCD, false, "D",
         "<< /Type /MediaClip /S /MCD /D << /Type /Filespec /F (a.mov) >> >>"},
        // The data named by a plain file name, a content type that is a
        // name or not 7-bit, and an empty one: kept as read.
        {"<< /S /MCD /D (movie.mp4) /CT /video >>", Kind::MCD, false, "",
         "<< /Type /MediaClip /S /MCD /D (movie.mp4) /CT /video >>"},
        {"<< /S /MCD /CT <C3A9> /MH << /BU /x >> >>", Kind::MCD, false, "MH",
         "<< /Type /MediaClip /S /MCD /CT <C3A9> /MH << /BU /x >> >>"},
        {"<< /S /MCD /CT () >>", Kind::MCD, false, "", "<< /Type /MediaClip /S /MCD /CT () >>"},
        // A section: its own members; a clip data's keys are kept.
        {"<< /S /MCS /D << /S /MCD >> /CT (x) /PL << >> /BE << /B << /S /F /F 12 >> >> /Alt [] >>", Kind::MCS,
         false, "sD sAlt sBE",
         "<< /Type /MediaClip /S /MCS /D << /Type /MediaClip /S /MCD >> /Alt [] "
         "/BE << /B << /Type /MediaOffset /S /F /F 12 >> >> /CT (x) /PL << >> >>"},
        // A section whose source is no clip keeps it as read.
        {"<< /S /MCS /D 5 >>", Kind::MCS, false, "", "<< /Type /MediaClip /S /MCS /D 5 >>"},
        // Kinds this model does not hold are carried as read.
        {"<< /S /MCX /D (x) /N (n) >>", Kind::MCD, true, "N", "<< /Type /MediaClip /S /MCX /N (n) /D (x) >>"},
        {"<< /S (MCD) /CT (a) >>", Kind::MCD, true, "", "<< /Type /MediaClip /S (MCD) /CT (a) >>"},
        {"<< /CT (a) >>", Kind::MCD, true, "", "<< /Type /MediaClip /CT (a) >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        COS::Testing::WarningCollector warnings;
        const Dictionary_MediaClip read(*document, Parse(row.text));
        EXPECT_EQ(read.Subtype, row.kind);
        EXPECT_EQ(read.unknownKind, row.unknown);
        EXPECT_EQ(SetMembers(read), row.set);
        ExpectWritten(read, row.written);
    }
}

TEST_F(Dictionary_MediaClipTest, NewClipsAreClipData)
{
    ExpectWritten(Dictionary_MediaClip(), "<< /Type /MediaClip /S /MCD >>");
    Dictionary_MediaClip made;
    made.mcd.CT = ASCIIConvert(std::string("audio/mpeg"));
    made.mcd.P = Memory::SwapablePtr<Dictionary_Media_Permissions>(new Dictionary_Media_Permissions());
    // A section member is set while the kind is still clip data, so it must not show in the text
    // below.
    made.sectionD = Memory::SwapablePtr<Dictionary_MediaClip>(new Dictionary_MediaClip());
    ExpectWritten(made, "<< /Type /MediaClip /S /MCD /CT (audio/mpeg) "
                        "/P << /Type /MediaPermissions /TF (TEMPNEVER) >> >>");
    // Only the kind changes: CT and P are still set in mcd but are no longer written, and /D now
    // comes from sectionD.
    made.Subtype = Kind::MCS;
    ExpectWritten(made, "<< /Type /MediaClip /S /MCS /D << /Type /MediaClip /S /MCD >> >>");
    // Both forms of the data set: the form stands.
    const COS::ObjectPtr form = Put(Testing::StreamOf("<< /Subtype /Form /BBox [0 0 1 1] >>", ""));
    Dictionary_MediaClip both;
    both.mcd.D = Dictionary_FileSpecification::Create(*document, Parse("<< /F (a) >>"), false);
    both.mcd.DForm = Stream_XObject_Form::Create(*document, form, false);
    ExpectWritten(both, "<< /Type /MediaClip /S /MCD /D " + Ref(form) + " >>");
}

// The kind a caller sets decides what a clip read as generic writes, the
// default kind a generic clip holds included; a clip whose kind no caller
// set stays as read.
TEST_F(Dictionary_MediaClipTest, AKindSetOnAGenericClipIsWritten)
{
    const auto section = [] { return Memory::SwapablePtr<Dictionary_MediaClip>(new Dictionary_MediaClip()); };
    struct Row
    {
        std::string what;
        std::string text;
        std::function<void(Dictionary_MediaClip&)> change;
        std::string written;
    };
    const std::vector<Row> rows = {
        {"another kind", "<< /S /MCX >>",
         [&](Dictionary_MediaClip& clip) {
             clip.Subtype = Kind::MCS;
             clip.sectionD = section();
         },
         "<< /Type /MediaClip /S /MCS /D << /Type /MediaClip /S /MCD >> >>"},
        {"the default kind", "<< /N (x) >>",
         [](Dictionary_MediaClip& clip) {
             // The clip holds MCD already, so the value does not change; the assignment itself
             // must count as setting the kind. Compare the last row, which sets CT alone: the kind
             // stays unknown and CT is not written.
             clip.Subtype = Kind::MCD;
             clip.mcd.CT = ASCIIConvert(std::string("video/mp4"));
         },
         "<< /Type /MediaClip /S /MCD /CT (video/mp4) /N (x) >>"},
        {"the default kind over an unknown one", "<< /S /MCX /CT (a) >>",
         [](Dictionary_MediaClip& clip) { clip.Subtype = Kind::MCD; }, "<< /Type /MediaClip /S /MCD /CT (a) >>"},
        {"a kind written through a reference", "<< /S (MCS) >>",
         [&](Dictionary_MediaClip& clip) {
             // Writing through a reference to the value bypasses the assignment operator of the
             // member, yet the new kind must be noticed all the same.
             enum Dictionary_MediaClip::Subtype& kind = clip.Subtype;
             kind = Kind::MCS;
             clip.sectionD = section();
         },
         "<< /Type /MediaClip /S /MCS /D << /Type /MediaClip /S /MCD >> >>"},
        {"the flag cleared", "<< /N (x) >>",
         [](Dictionary_MediaClip& clip) {
             // No kind is assigned here. With the flag down, the MCD the clip holds is taken as
             // its real kind, so /S /MCD is added to a text that had no /S.
             clip.unknownKind = false;
             clip.mcd.CT = ASCIIConvert(std::string("video/mp4"));
         },
         "<< /Type /MediaClip /S /MCD /CT (video/mp4) /N (x) >>"},
        {"no kind set", "<< /S /MCX /N (x) >>",
         [](Dictionary_MediaClip& clip) { clip.mcd.CT = ASCIIConvert(std::string("video/mp4")); },
         "<< /Type /MediaClip /S /MCX /N (x) >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        COS::Testing::WarningCollector warnings;
        Dictionary_MediaClip clip(*document, Parse(row.text));
        // Each row has to begin with a generic clip; otherwise a later match would say nothing
        // about setting a kind on one.
        ASSERT_TRUE(clip.unknownKind);
        row.change(clip);
        ExpectWritten(clip, row.written);
    }
}

TEST_F(Dictionary_MediaClipTest, FaultsOfTheClipItself)
{
    // The faults in turn: a foreign /Type, a section without /D, a direct source that is itself a
    // section without /D, and a frame offset without its frame number in /BE. The last two lie
    // inside a member, and the error of that inner parse passes out through the clip's
    // constructor.
    for (const std::string& text : {std::string("<< /Type /Foo /S /MCD >>"), std::string("<< /S /MCS >>"),
                                    std::string("<< /S /MCS /D << /Type /MediaClip /S /MCS >> >>"),
                                    std::string("<< /S /MCS /D << /S /MCD >> /BE << /B << /S /F >> >> >>")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_MediaClip(*document, Parse(text)); })),
                  CodeText(ERR_PDF_SYNTAX));
    }
    // "N" is read before the kind's keys: its fault is the one reported.
    for (const std::string& text :
         {std::string("<< /S /MCD /N <FEFF00> /PL << /MU [<< /PID << >> >>] >> >>"),
          std::string("<< /S /MCS /N <FEFF00> /D << /S /MCD /PL << /MU [<< /PID << >> >>] >> >> >>")}) {
        // Each text has a second fault in its players, for the section one level down in its
        // source. <FEFF00> is a UTF-16 byte order mark followed by half a code unit, so it cannot
        // be decoded. If /D or /PL were read before /N, the players' fault would come out first.
        SCOPED_TRACE(text);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_MediaClip(*document, Parse(text)); })),
                  CodeText(ERR_PDF_SYNTAX));
    }
    // Create gives an empty handle for a fault that makes the constructor raise, both for a direct
    // dictionary and for one stored in the document.
    EXPECT_TRUE(Dictionary_MediaClip::Create(*document, Parse("<< /Type /Foo /S /MCD >>"), false).IsEmpty());
    EXPECT_TRUE(Dictionary_MediaClip::Create(*document, Put("<< /Type /Foo >>"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_MediaClip::Create(*document, Put("<< /S /MCD >>"), true).IsEmpty());
}

TEST_F(Dictionary_MediaClipTest, SourcesFollowSectionsDownToTheData)
{
    const COS::ObjectPtr data = Put("<< /S /MCD /N (data) >>");
    const COS::ObjectPtr middle = Put("<< /S /MCS /N (middle) /D " + Ref(data) + " >>");
    // The top section refers to middle, which refers to data. The walk lists each clip before its
    // source and stops at data, which is no section, so three names come back in that order.
    const Dictionary_MediaClipPtr top =
        Dictionary_MediaClip::Create(*document, Parse("<< /S /MCS /N (top) /D " + Ref(middle) + " >>"), false);
    std::vector<std::string> names;
    for (const Dictionary_MediaClipPtr& clip : Dictionary_MediaClip::Sources(top))
        names.push_back(clip->N->SaveSerialize()->valueText);
    EXPECT_EQ(names, (std::vector<std::string>{"top", "middle", "data"}));
    EXPECT_TRUE(Dictionary_MediaClip::Sources(Dictionary_MediaClipPtr()).empty());

    // A source that cannot be read ends the list with a warning.
    const COS::ObjectPtr broken = Put("<< /S /MCS >>");
    COS::Testing::WarningCollector warnings;
    // The source lacks /D, so it cannot be read as a clip. Only the clip at the top remains, which
    // is why the size is 1.
    EXPECT_EQ(Dictionary_MediaClip::Sources(Dictionary_MediaClip::Create(
                                                *document, Parse("<< /S /MCS /D " + Ref(broken) + " >>"), false))
                  .size(),
              1u);
    EXPECT_EQ(warnings.received.size(), 1u);

    // A section that is its own source, and a loop of two.
    const COS::ObjectPtr self = Reserve();
    // The object has to be reserved before its text is written, since the text contains a
    // reference to that same object; a and b are reserved together because each refers to the
    // other.
    Write(self, "<< /S /MCS /D " + Ref(self) + " >>");
    const COS::ObjectPtr a = Reserve();
    const COS::ObjectPtr b = Reserve();
    Write(a, "<< /S /MCS /D " + Ref(b) + " >>");
    Write(b, "<< /S /MCS /D " + Ref(a) + " >>");
    for (const COS::ObjectPtr& start : {self, a}) {
        // Reading a clip that is part of a loop raises nothing, so the handle is made outside
        // ExpectErrors. The walk is what fails, on the second visit: self, self or a, b, a.
        const Dictionary_MediaClipPtr handle = Dictionary_MediaClip::Create(*document, start, false);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_MediaClip::Sources(handle); })), CodeText(ERR_PDF_STRUCTURE));
    }
}

TEST_F(Dictionary_MediaClipTest, DescriptionsArePairsAndKeepWhatIsNoPair)
{
    struct Row
    {
        std::string text;
        std::size_t pairs;
    };
    const std::vector<Row> rows = {
        // A language without its text, and a pair whose language is no
        // string, are no description, and are written back as read.
        {"[(en-US) (Hello) (de)]", 1},
        {"[]", 0},
        {"[/en (x)]", 0},
        {"[(en) (a) (fr) (b)]", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_MediaClip read(*document, Parse("<< /S /MCD /Alt " + row.text + " >>"));
        ASSERT_FALSE(read.mcd.Alt.IsEmpty());
        // In [(en-US) (Hello) (de)] the first two strings make one pair and (de) has no text, so
        // the count is 1 while the array is still written whole.
        EXPECT_EQ(read.mcd.Alt->size(), row.pairs);
        ExpectWritten(read, "<< /Type /MediaClip /S /MCD /Alt " + row.text + " >>");
    }
}

TEST_F(Dictionary_MediaClipTest, MustHonourAndBestEffort)
{
    // /Vorix is no member of this class and is still written. Unlike the clip, this dictionary
    // gets no /Type, so a new one is written empty.
    ExpectWritten(Dictionary_Media_ClipData_MH_BE(*document, Parse("<< /BU (http://x) /Vorix 1 >>")),
                  "<< /BU (http://x) /Vorix 1 >>");
    ExpectWritten(Dictionary_Media_ClipData_MH_BE(), "<< >>");
    // /E comes first in the source, but B is written first, following the order of the field
    // table. The offsets and the time span get the /Type the source left out.
    const Dictionary_Media_ClipSection_MH_BE section(
        *document, Parse("<< /E << /S /M /M (end) >> /B << /S /T /T << /S /S /V 1.5 >> >> >>"));
    ASSERT_FALSE(section.B.IsEmpty());
    ASSERT_FALSE(section.E.IsEmpty());
    ExpectWritten(section, "<< /B << /Type /MediaOffset /S /T /T << /Type /Timespan /S /S /V 1.5 >> >> "
                           "/E << /Type /MediaOffset /S /M /M (end) >> >>");
    // A number is no media offset, so the entry goes back as it was and does not raise an error.
    ExpectWritten(Dictionary_Media_ClipSection_MH_BE(*document, Parse("<< /B 1 >>")), "<< /B 1 >>");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
