// The appearance templates installed into the data folder: one for every
// stamp, note, attachment and sound icon name and for the caret's paragraph
// symbol, each found by the template lookup, drawn with paths and device
// colours alone, and accepted by other PDF tools.
#include "Folvex/DAL/Annotations/Annotation.h"

#include <fstream>
#include <set>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "Folvex/ADP/Annotations/AnnotationNameTables.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/Caret.h"
#include "Folvex/DAL/Annotations/FileAttachment.h"
#include "Folvex/DAL/Annotations/Stamp.h"
#include "Folvex/DAL/Annotations/StickyNote.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Name = ADP::Dictionary_Annotation;
using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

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

// The kinds drawn from a template without an appearance: only a name no
// template exists for draws nothing (the sticky note draws its default
// note instead); an appearance outside the three and an icon naming a path
// are refused.
TEST_F(AnnotationTemplatesTest, OnlyAMissingTemplateIsDrawnAsNothing)
{
    struct Row
    {
        const char* icon;
        int appearance;
        std::string code; // empty: drawn, or not
        bool drawnAsNote;
    };
    const Row rows[] = {
        {"/a#2Eb", Annotation::Normal, "", true},
        {"/Unknown", Annotation::Down, "", true},
        {"/..#2Fx", Annotation::Normal, CodeOf(ERR_WRONG_PARAM), false},
        {"/#2Fetc", Annotation::Normal, CodeOf(ERR_WRONG_PARAM), false},
        {"/a#2F.#2Fb", Annotation::Normal, CodeOf(ERR_WRONG_PARAM), false},
        {"", 3, CodeOf(ERR_WRONG_PARAM), false},
        {"", -1, CodeOf(ERR_WRONG_PARAM), false},
    };
    const char* const kinds[] = {"FileAttachment", "Stamp", "Text"};
    PdfBuilder pdf;
    std::string annots;
    COS::ObjNo number = 4;
    for (const Row& row : rows)
        for (const char* kind : kinds) {
            annots += std::to_string(number) + " 0 R ";
            pdf.Add(number++, std::string("<< /Type /Annot /Subtype /") + kind + " /Rect [0 0 40 40] " +
                                  (*row.icon != 0 ? std::string("/Name ") + row.icon : std::string()) + " >>");
        }
    AddPage(pdf, annots);
    const Core::Ptr core = CoreOf(pdf);
    const std::uint32_t size = 60;
    const RectAltUS page(0, 0, size, size);
    std::vector<std::uint8_t> pixels(size * size * 3, 255);
    Rendering::Renderer renderer(pixels.data(), size, size, ColorSpace::SRGB, {}, false, 0, page);
    const Bastra::RightAnglesDegs upright;
    number = 4;
    for (const Row& row : rows)
        for (const char* kind : kinds) {
            SCOPED_TRACE(std::string(kind) + " " + row.icon + " " + std::to_string(row.appearance));
            const Annotation::Ptr annotation = Annot(core, number++);
            bool drawn = false;
            EXPECT_EQ(FailureCode([&] {
                          drawn = annotation->RenderMissing(
                              renderer, static_cast<Annotation::Appearance>(row.appearance), page, upright);
                      }),
                      row.code);
            EXPECT_EQ(drawn, row.drawnAsNote && std::string(kind) == "Text");
        }
}

// A template that is there but cannot be drawn from (a file without a
// page), and an empty icon name, are errors that the kinds drawn from
// templates pass on; only a template that is not there draws nothing (the
// sticky note its default note).
TEST_F(AnnotationTemplatesTest, OnlyAMissingTemplateIsDrawnAsNothingOtherFailuresAreThrown)
{
    PdfBuilder empty;
    empty.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    empty.Add(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    empty.StartXRef(empty.Table("/Size 3 /Root 1 0 R"));
    const Testing::TemplateFolder data(Path("data"), {},
                                       {{"Stamp-Empty-N.pdf", empty.bytes},
                                        {"FileAttachment-Empty-N.pdf", empty.bytes},
                                        {"Text-Empty-N.pdf", empty.bytes}});
    struct Row
    {
        const char* kind;
        const char* icon;
        std::string code;
        bool drawn;
    };
    const std::string wrong = CodeOf(ERR_WRONG_PARAM);
    const Row rows[] = {
        {"Stamp", "/Empty", wrong, false},      {"FileAttachment", "/Empty", wrong, false},
        {"Text", "/Empty", wrong, false},       {"Stamp", "/", wrong, false},
        {"Text", "/", wrong, false},            {"Stamp", "/Unknown", "", false},
        {"FileAttachment", "/Unknown", "", false}, {"Text", "/Unknown", "", true},
    };
    PdfBuilder pdf;
    std::string annots;
    COS::ObjNo number = 4;
    for (const Row& row : rows) {
        annots += std::to_string(number) + " 0 R ";
        pdf.Add(number++, std::string("<< /Type /Annot /Subtype /") + row.kind + " /Rect [0 0 40 40] /Name " +
                              row.icon + " >>");
    }
    AddPage(pdf, annots);
    const Core::Ptr core = CoreOf(pdf);
    const std::uint32_t size = 60;
    const RectAltUS page(0, 0, size, size);
    std::vector<std::uint8_t> pixels(size * size * 3, 255);
    Rendering::Renderer renderer(pixels.data(), size, size, ColorSpace::SRGB, {}, false, 0, page);
    number = 4;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.icon);
        const Annotation::Ptr annotation = Annot(core, number++);
        bool drawn = false;
        EXPECT_EQ(FailureCode([&] {
                      drawn = annotation->RenderMissing(renderer, Annotation::Normal, page, Bastra::RightAnglesDegs());
                  }),
                  row.code);
        EXPECT_EQ(drawn, row.drawn);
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

// A system user the test makes, removed again at the end; the user
// database may be locked for a moment by another test making its own.
class SystemUser
{
public:
    explicit SystemUser(const std::string& prefix) : m_Name(prefix + std::to_string(getpid()))
    {
        if (!Change("useradd -M -s /usr/sbin/nologin " + m_Name))
            return;
        const struct passwd* entry = getpwnam(m_Name.c_str());
        if (entry == nullptr)
            return;
        m_Uid = entry->pw_uid;
        m_Gid = entry->pw_gid;
        m_Made = true;
    }
    ~SystemUser()
    {
        if (m_Made)
            Change("userdel " + m_Name);
    }
    bool Made() const { return m_Made; }
    uid_t Uid() const { return m_Uid; }
    gid_t Gid() const { return m_Gid; }

private:
    static bool Change(const std::string& command)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string out = COS::Testing::CommandOutput(command + " 2>&1 && echo made");
            if (out.find("made") != std::string::npos)
                return true;
            if (out.find("lock") == std::string::npos)
                return false;
            usleep(100000);
        }
        return false;
    }

    std::string m_Name;
    uid_t m_Uid = 0;
    gid_t m_Gid = 0;
    bool m_Made = false;
};

// Whether any pixel of the RGB rows (top row first) inside the box, given
// in page units from the bottom left, is darker than white.
bool Inked(const Rendering::Testing::RenderedPage& page, const RectAltUS& box)
{
    for (std::uint32_t y = static_cast<std::uint32_t>(box.GetY0()); y < box.GetY1(); ++y)
        for (std::uint32_t x = static_cast<std::uint32_t>(box.GetX0()); x < box.GetX1(); ++x) {
            const std::size_t at = (std::size_t(page.height - 1 - y) * page.width + x) * page.depth;
            for (std::uint32_t c = 0; c < page.depth; ++c)
                if (page.pixels[at + c] < 200)
                    return true;
        }
    return false;
}

// What the user does in the child process: the library started anew over
// the data folder, every kind drawn from a template made, its icon
// changed, the hand-made annotations without appearance drawn, and the
// file saved. The failure goes into failure.txt beside the file.
int MakeTemplateKindsAs(const SystemUser& user, const std::string& data, const std::string& out)
{
    if (setgroups(0, nullptr) != 0 || setgid(user.Gid()) != 0 || setuid(user.Uid()) != 0)
        return 3;
    std::ofstream report(out + "/failure.txt");
    try {
        // The parent's temporary folder is root's: this user gets its own.
        UnInitialize();
        const Bastra::Errors started = Initialize({COS::Testing::Wide(data)}, L"", nullptr, nullptr, ColorSpace::Gray18,
                                                  ColorSpace::SRGB, ColorSpace::CMYK, true, 0);
        if (!started.empty())
            throw started;
        {
            const Core::Ptr core = boost::make_shared<Core>(
                boost::make_shared<IO::File>(COS::Testing::Wide(out + "/page.pdf"), false, true),
                COS::SecurityHandler::Ptr(), Testing::StandardOptions(), nullptr);
            Page page(core, core->m_Pages[0]);
            page.AddRootStamp(RectAltUS(10, 150, 90, 190), Name::Stamp::Name::draft, L"")
                ->SetIcon(Name::Stamp::Name::approved);
            page.AddRootStickyNote(RectAltUS(110, 150, 130, 170), L"")->SetIcon(Name::Text::Name::comment);
            page.AddRootCaret(RectAltUS(150, 150, 170, 170), true, L"");
            page.AddRootFileAttachment(RectAltUS(10, 110, 30, 130), COS::Testing::Wide(out + "/attached.txt"), L"",
                                       L"")
                ->SetIcon(Name::FileAttachment::Name::paperclip);
            // The hand-made note, caret and attachment of the file have no
            // appearance: their templates draw them.
            const std::uint32_t side = 200;
            const RectAltUS whole(0, 0, side, side);
            for (const COS::ObjNo number : {4, 5, 6}) {
                std::vector<std::uint8_t> pixels(side * side * 3, 255);
                Annotation::Create(core, core->m_Pages[0],
                                   ADP::Dictionary_AnnotationPtr(core->m_Document.GetObjectPtr(COS::ObjID(number, 0))))
                    ->Render(Annotation::Normal, pixels.data(), side, side, ColorSpace::SRGB, {1, 1, 1}, false, 0,
                             whole, whole, Bastra::RightAnglesDegs(0, true));
                if (std::count(pixels.begin(), pixels.end(), 255) == static_cast<long>(pixels.size()))
                    BASTRA_THROW(operationNotAvailable, std::to_wstring(number) + L" drew nothing");
            }
            core->SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(out + "/annots.pdf"), true, false), nullptr);
        }
        UnInitialize();
        return 0;
    } catch (const Bastra::Errors& errors) {
        report << Bastra::ToStr(errors.Print(true), '?');
    } catch (const std::exception& error) {
        report << error.what();
    }
    // The user's own temporary folder goes with the library.
    UnInitialize();
    return 1;
}

// A user who cannot write the installed data folder (a copy owned by root,
// as an installation leaves it) makes a stamp, a note, a caret with the
// paragraph sign and an attachment, changes their icons and draws those
// without an appearance: the templates are only ever read. The saved file
// passes qpdf, and poppler draws every one.
TEST_F(AnnotationTemplatesTest, TemplatesServeAUserWhoCannotWriteTheDataFolder)
{
    if (geteuid() != 0 || !COS::Testing::HaveTool("useradd") || !COS::Testing::HaveTool("qpdf") ||
        !COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs root, useradd, qpdf and pdftoppm";
    const std::string data = Path("data");
    const std::string out = Path("out");
    ASSERT_TRUE(COS::Testing::RunCommand("chmod 755 '" + Path("") + "' && cp -r '" + VANTRELLE_DATA_DIR + "' '" +
                                         data + "' && chown -R root:root '" + data + "' && chmod -R u+rwX,go+rX,go-w '" +
                                         data + "' && mkdir '" + out + "'"));
    const SystemUser user("vtpl");
    ASSERT_TRUE(user.Made());
    ASSERT_EQ(chown(out.c_str(), user.Uid(), user.Gid()), 0);
    Testing::PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Text /Rect [110 10 130 30] /C [0 0 1] >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Caret /Rect [150 10 170 30] /Sy /P >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /FileAttachment /Rect [10 10 30 30] /C [1 0 0] /FS 7 0 R >>");
    pdf.Add(7, "<< /Type /Filespec /F (a.txt) >>");
    pdf.StartXRef(pdf.Table("/Size 8 /Root 1 0 R"));
    WriteBytes(out + "/page.pdf", pdf.bytes);
    WriteBytes(out + "/attached.txt", "attached");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(MakeTemplateKindsAs(user, data, out));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << ReadBytes(out + "/failure.txt");

    const std::string saved = out + "/annots.pdf";
    std::string check;
    EXPECT_TRUE(COS::Testing::QpdfCheckClean(saved, &check)) << check;
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -singlefile '" + saved + "' '" + out + "/drawn'"));
    const Rendering::Testing::RenderedPage drawn = Rendering::Testing::ReadPNM(out + "/drawn.ppm");
    ASSERT_EQ(drawn.width, 612u);
    for (const RectAltUS& box : {RectAltUS(10, 150, 90, 190), RectAltUS(110, 150, 130, 170),
                                 RectAltUS(150, 150, 170, 170), RectAltUS(10, 110, 30, 130)})
        EXPECT_TRUE(Inked(drawn, box)) << box.GetX0() << " " << box.GetY0();
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
