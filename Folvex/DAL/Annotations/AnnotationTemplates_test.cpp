// The appearance templates installed into the data folder: one for every
// stamp, note, attachment and sound icon name and for the caret's paragraph
// symbol, each found by the template lookup, drawn with paths and device
// colours alone, and accepted by other PDF tools.
#include "Folvex/DAL/Annotations/Annotation.h"

#include <set>

#include <boost/filesystem.hpp>

#include "Folvex/ADP/Annotations/AnnotationNameTables.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Document/Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Name = ADP::Dictionary_Annotation;

struct Template
{
    Annotation::Type type;
    COS::NameString name;
    bool tinted; // takes the annotation's colour
};

std::vector<Template> AllTemplates()
{
    std::vector<Template> all;
    for (const COS::NameString& name :
         {Name::Text::Name::comment, Name::Text::Name::help, Name::Text::Name::insert, Name::Text::Name::key,
          Name::Text::Name::newParagraph, Name::Text::Name::note, Name::Text::Name::paragraph,
          Name::Text::Name::check, Name::Text::Name::checkmark, Name::Text::Name::circle, Name::Text::Name::cross,
          Name::Text::Name::crossHairs, Name::Text::Name::rightArrow, Name::Text::Name::rightPointer,
          Name::Text::Name::star, Name::Text::Name::upArrow, Name::Text::Name::upLeftArrow})
        all.push_back({Annotation::Type::Text, name, true});
    for (const COS::NameString& name :
         {Name::Stamp::Name::approved, Name::Stamp::Name::asIs, Name::Stamp::Name::confidential,
          Name::Stamp::Name::departmental, Name::Stamp::Name::draft, Name::Stamp::Name::experimental,
          Name::Stamp::Name::expired, Name::Stamp::Name::final, Name::Stamp::Name::forComment,
          Name::Stamp::Name::forPublicRelease, Name::Stamp::Name::notApproved,
          Name::Stamp::Name::notForPublicRelease, Name::Stamp::Name::sold, Name::Stamp::Name::topSecret,
          Name::Stamp::Name::sbApproved, Name::Stamp::Name::sbCompleted, Name::Stamp::Name::sbConfidential,
          Name::Stamp::Name::sbDraft, Name::Stamp::Name::sbFinal, Name::Stamp::Name::sbForComment,
          Name::Stamp::Name::sbForPublicRelease, Name::Stamp::Name::sbInformationOnly,
          Name::Stamp::Name::sbNotApproved, Name::Stamp::Name::sbNotForPublicRelease,
          Name::Stamp::Name::sbPreliminaryResults, Name::Stamp::Name::sbVoid, Name::Stamp::Name::sbRejected,
          Name::Stamp::Name::shAccepted, Name::Stamp::Name::shInitialHere, Name::Stamp::Name::shSignHere,
          Name::Stamp::Name::shWitness})
        all.push_back({Annotation::Type::Stamp, name, false});
    for (const COS::NameString& name : {Name::FileAttachment::Name::graph, Name::FileAttachment::Name::paperclip,
                                        Name::FileAttachment::Name::pushPin, Name::FileAttachment::Name::tag})
        all.push_back({Annotation::Type::FileAttachment, name, true});
    for (const COS::NameString& name : {Name::Sound::Name::speaker, Name::Sound::Name::mic})
        all.push_back({Annotation::Type::Sound, name, true});
    all.push_back({Annotation::Type::Caret, COS::NameConvert(std::string("P")), false});
    return all;
}

std::string FileName(const Template& t)
{
    const COS::NameString subtype = ADP::AnnotationSubtypeMap().Map(t.type);
    return COS::NameConvert(subtype) + "-" + COS::NameConvert(t.name) + "-N.pdf";
}

class AnnotationTemplatesTest : public Testing::AnnotationsTest
{
};

TEST_F(AnnotationTemplatesTest, EveryNamedTemplateIsFoundAndDrawsWithPathsAndDeviceColoursOnly)
{
    // Paths, their painting and device colours: nothing here can name a
    // resource, and the appearance built from a template carries none.
    const std::set<std::string> allowed = {"q", "Q", "cm", "w", "J", "j", "M", "d", "m", "l", "c", "v", "y",
                                           "h", "re", "S", "s", "f", "f*", "B", "B*", "b", "b*", "n", "g",
                                           "G", "rg", "RG", "k", "K"};
    const std::vector<Template> all = AllTemplates();
    ASSERT_EQ(all.size(), 17u + 31u + 4u + 2u + 1u);
    for (const Template& t : all) {
        SCOPED_TRACE(FileName(t));
        const std::string name = COS::NameConvert(t.name);
        const boost::shared_ptr<Document> document = Annotation::GetExtPDFResDoc(t.type, name, Annotation::Normal);
        const ADP::Dictionary_PagePtr page = document->GetPage(1)->GetPageADP();
        if (!page->resources.IsEmpty()) {
            const COS::ObjectPtr resources = page->resources->SaveSerialize();
            EXPECT_EQ(resources->dictItems.Size(), 0u);
        }

        // The rollover and down looks fall back to this one.
        ADP::Content::Operators operators;
        Bastra::RectAlt<ContentSpace> box;
        Annotation::GetExtPDFResOps(t.type, name, Annotation::Down, operators, box);
        EXPECT_EQ(box.GetX0(), 0.0);
        EXPECT_EQ(box.GetY0(), 0.0);
        EXPECT_GT(box.GetX1(), 0.0);
        EXPECT_GT(box.GetY1(), 0.0);
        ASSERT_FALSE(operators.empty());

        // A tinted icon sets its fill colour before drawing and has a closed
        // outline stroked ("h S" or "h s"): the annotation's colour replaces
        // the fill colour and fills that outline, in place.
        bool closedOutline = false;
        bool pathBeforeFillColour = false;
        bool drawn = false;
        std::string previous;
        for (const ADP::Content::Operator* op : operators) {
            const std::string keyword = ADP::Content::GetKeyword(op->m_Type);
            EXPECT_EQ(allowed.count(keyword), 1u) << keyword;
            if (previous == "h" && (keyword == "S" || keyword == "s"))
                closedOutline = true;
            if (keyword == "m" || keyword == "re")
                drawn = true;
            if ((keyword == "g" || keyword == "rg" || keyword == "k") && drawn)
                pathBeforeFillColour = true;
            previous = keyword;
        }
        if (t.tinted) {
            EXPECT_TRUE(closedOutline);
            EXPECT_FALSE(pathBeforeFillColour);
        }
    }
}

// qpdf finds nothing to mend in any template, and poppler draws each one
// without a complaint (all pages of one file put together from them, so that
// the drawing costs one run).
TEST_F(AnnotationTemplatesTest, OtherToolsAcceptEveryTemplate)
{
    if (!COS::Testing::HaveTool("qpdf") || !COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "qpdf or pdftoppm is missing";
    const std::string folder = std::string(VANTRELLE_DATA_DIR) + "/Annots/";
    const std::vector<Template> all = AllTemplates();
    std::string files;
    for (const Template& t : all)
        files += " '" + folder + FileName(t) + "'";
    const std::string errors = Path("stderr.txt");
    const std::string failed = Path("failed.txt");
    WriteBytes(failed, "");
    ASSERT_TRUE(COS::Testing::RunCommand("for f in" + files + "; do qpdf --check \"$f\" >/dev/null 2>>'" + errors +
                                         "' || echo \"$f\" >>'" + failed + "'; done"));
    EXPECT_EQ(ReadBytes(failed), "");
    EXPECT_TRUE(COS::Testing::RunCommand("qpdf --empty --pages" + files + " -- '" + Path("all.pdf") + "' 2>>'" +
                                         errors + "'"));
    EXPECT_TRUE(COS::Testing::RunCommand("pdftoppm -r 18 '" + Path("all.pdf") + "' '" + Path("drawn") + "' 2>>'" +
                                         errors + "'"));
    EXPECT_EQ(ReadBytes(errors), "");
    EXPECT_TRUE(boost::filesystem::exists(Path("drawn-" + std::to_string(all.size()) + ".ppm")));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
