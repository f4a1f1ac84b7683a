/*
 * Exercises file attachment annotations from creation to saved file: embedding a file and
 * exporting it again, finding names and streams in hand-written dictionaries, and changing icon,
 * colour and opacity. The tests write a small PDF as text with PdfBuilder, open it through CoreOf
 * and then use the annotation. Where objects are written by hand, their numbers serve as
 * identities: a form still found under its old number was changed in place, another number means
 * that it was replaced or copied. FailureCode turns a thrown error into a string, and an empty
 * string means that nothing was thrown. Several tests also look at the file written by SaveCopy,
 * and pdfdetach, mutool and pdftoppm are consulted only where they are installed.
 */
#include "Folvex/DAL/Annotations/FileAttachment.h"

#include <clocale>
#include <limits>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "Folvex/DAL/Rendering/Renderer.h"
#include "Folvex/DAL/Values/Date.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;
using COS::Testing::Wide;

// NaN compares false with everything, so a range check written as "below 0 or above 1" would let
// it pass. The opacity tests include it among the refused values.
const double NaN = std::numeric_limits<double>::quiet_NaN();

COS::NameString Name(const std::string& text)
{
    return COS::NameConvert(text);
}

class FileAttachmentTest : public Testing::AnnotationsTest
{
protected:
    // The number is the one given to PdfBuilder::Add, so a test names an annotation by the object
    // it wrote itself.
    static FileAttachment::Ptr AttachmentOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<FileAttachment>(core, number);
    }
    // The length is taken from the content alone, without the line breaks around it, so it stays
    // right whatever a test passes in. The extra text lands inside the stream dictionary and is
    // meant for entries such as /Resources.
    static std::string Form(const std::string& content, const std::string& extra = std::string())
    {
        return "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] " + extra + " /Length " +
               std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    // Turns an operator list back into content stream text that can be compared. A blank follows
    // the last operator too, which is why expected strings such as "0 0 m h S " end in a space.
    static std::string Saved(ADP::Content::Operators& operators)
    {
        std::string data;
        ADP::Content::Save(operators, PDF_1_7, COS::Compression(), boost::make_shared<IO::StringBuffer>(data));
        return data;
    }
    static std::string FormData(const ADP::Stream_XObject_FormPtr& form) { return form->data; }
    // Bytes of every value, NUL and high bytes included.
    static std::string SampleBytes()
    {
        std::string bytes;
        // 7 and 256 have no common factor, so any 256 consecutive steps give each byte value once:
        // step 37 gives 259, cut to 3. 3000 bytes hold eleven full rounds and 184 bytes more.
        for (int i = 0; i < 3000; ++i)
            bytes += static_cast<char>((i * 7) & 0xff);
        return bytes;
    }
};

// A new attachment embeds the file, reads it back, and other tools find
// the same bytes in the saved file; exports never overwrite and leave
// nothing behind when they fail.
TEST_F(FileAttachmentTest, EmbeddedReadBackAndExported)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    boost::filesystem::create_directories(Path("in"));
    const std::string source = Path("in/report.bin");
    WriteBytes(source, SampleBytes());
    // The last argument does not choose the icon: the push pin is still reported below.
    const FileAttachment::Ptr attachment(new FileAttachment(core, ListedFresh(core), PageOf(core),
                                                            RectAltUS(100, 100, 120, 120), Wide(source),
                                                            L"Quarterly figures", L"clip"));
    EXPECT_EQ(attachment->GetFileName(), L"report.bin");
    EXPECT_EQ(attachment->GetFileDescription(), L"Quarterly figures");
    EXPECT_EQ(attachment->GetFileStreamSize(), 3000u);
    std::string bytes;
    attachment->GetFileStream(bytes);
    EXPECT_EQ(bytes, SampleBytes());
    EXPECT_EQ(attachment->GetIcon(), ADP::Dictionary_Annotation::FileAttachment::Name::pushPin);
    // Embedding records no modification date for the file, so asking for one is an error and does
    // not yield an empty date.
    EXPECT_EQ(FailureCode([&] { attachment->GetFileModDate(); }), CodeOf(ERR_OBJECT_NOT_FOUND));

    // Exports: a new file with the bytes; never over an existing file or
    // through a link; a folder that is missing leaves nothing.
    const std::string exported = Path("out.bin");
    attachment->ExportFile(Wide(exported));
    EXPECT_EQ(Bastra::FileReadContent(Wide(exported)), SampleBytes());
    WriteBytes(Path("kept.bin"), "mine");
    EXPECT_EQ(FailureCode([&] { attachment->ExportFile(Wide(Path("kept.bin"))); }), CodeOf(ERR_WRONG_PARAM));
    // An empty path fails with a code of its own, unlike the existing file just before, so the two
    // cases cannot be mixed up.
    EXPECT_EQ(FailureCode([&] { attachment->ExportFile(L""); }), "Bastra::wrongParam");
    EXPECT_EQ(Bastra::FileReadContent(Wide(Path("kept.bin"))), "mine");
    // The link points to a file that does not exist. A check that follows links would find nothing
    // in the way, and a plain open for writing would then create planted.bin, so the test looks
    // for that file as well as for the error.
    boost::filesystem::create_symlink(Path("planted.bin"), Path("link.bin"));
    EXPECT_FALSE(FailureCode([&] { attachment->ExportFile(Wide(Path("link.bin"))); }).empty());
    EXPECT_FALSE(boost::filesystem::exists(Path("planted.bin")));
    EXPECT_FALSE(FailureCode([&] { attachment->ExportFile(Wide(Path("missing/out.bin"))); }).empty());
    EXPECT_FALSE(boost::filesystem::exists(Path("missing")));

    // These changes come after creation on purpose of the trace below: the rectangle doubles from
    // 20 to 40 units and moves, so the icon has to be scaled, shifted, recoloured and made half
    // transparent together.
    attachment->SetRect(RectAltUS(200, 300, 240, 340));
    attachment->SetColor(Annotation::ColorRGB(255, 0, 0));
    attachment->SetOpacity(0.5);
    const std::string path = SaveCopy(core, "attached.pdf");

    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json* annotation = nullptr;
    // The annotation got its object number from the library, so it is looked up by subtype. The
    // document holds one attachment, so there is one match at most.
    for (const auto& object : objects) {
        const COS::Testing::Json* subtype = object.second.Get("/Subtype");
        if (subtype != nullptr && subtype->text == "/FileAttachment")
            annotation = &object.second;
    }
    ASSERT_NE(annotation, nullptr);
    EXPECT_EQ(annotation->Get("/Name"), nullptr) << "PushPin is the default";
    // In qpdf's JSON an indirect reference is a string such as "12 0 R", while a dictionary held
    // directly would be an object.
    EXPECT_EQ(annotation->Get("/FS")->kind, COS::Testing::Json::String) << "a reference";
    EXPECT_EQ(annotation->Get("/CA")->number, 0.5);
    // The number of entries in /C selects the colour space, and three stand for RGB.
    EXPECT_EQ(annotation->Get("/C")->items.size(), 3u);
    // Reads the digits up to the first blank, so "12 0 R" gives object 12. The generation is taken
    // to be 0.
    const auto ref = [](const COS::Testing::Json* value) {
        unsigned long long number = 0;
        std::sscanf(value->text.c_str(), "%llu", &number);
        return COS::ObjID(number, 0);
    };
    const COS::Testing::Json& spec = objects.at(ref(annotation->Get("/FS")));
    EXPECT_EQ(spec.Get("/Type")->text, "/Filespec");
    // The "u:" comes from qpdf, which puts it before text strings in its JSON; it is not part of
    // the stored name.
    EXPECT_EQ(spec.Get("/F")->text, "u:report.bin");
    EXPECT_EQ(spec.Get("/UF")->text, "u:report.bin");
    EXPECT_EQ(spec.Get("/Desc")->text, "u:Quarterly figures");
    // Both keys hold the same reference, so the file's bytes are stored once and readers looking
    // at either key find them.
    EXPECT_EQ(spec.Get("/EF")->Get("/F")->text, spec.Get("/EF")->Get("/UF")->text);

    if (COS::Testing::HaveTool("pdfdetach")) {
        const std::string detached = Path("detached.bin");
        // This is an ASSERT because the comparison after it needs the detached file. The exit
        // status of cmp tells whether the bytes are equal.
        ASSERT_TRUE(COS::Testing::RunCommand("pdfdetach -save 1 -o '" + detached + "' '" + path + "'"));
        EXPECT_TRUE(COS::Testing::RunCommand("cmp -s '" + detached + "' '" + source + "'"));
    }
    if (COS::Testing::HaveTool("mutool")) {
        // The icon drawn over the moved rectangle, filled red, at half
        // opacity.
        const std::string trace = Trace(path);
        // The rectangle is 40 units wide and the icon 20, which gives the scale 2. The trace
        // counts y downwards on a page 792 high, so the lower edge at 300 appears as 792 - 300 =
        // 492, with a negative y scale.
        EXPECT_NE(trace.find("transform=\"2 0 0 -2 200 492\""), std::string::npos) << trace;
        EXPECT_NE(trace.find("color=\"1 0 0\""), std::string::npos) << trace;
        EXPECT_NE(trace.find("alpha=\".5\""), std::string::npos) << trace;
    }
}

// Creation reads what it needs first: an empty path or a file that cannot
// be read leaves the fresh dictionary untouched. Names come from the last
// path component, whatever separates it.
TEST_F(FileAttachmentTest, CreationChecksAndNames)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    for (const std::wstring& path : {std::wstring(), Wide(Path("absent.bin"))}) {
        // Each path gets a new dictionary, so what the checks below find was left by this one
        // failed creation.
        const ADP::Dictionary_AnnotationPtr fresh = ListedFresh(core);
        EXPECT_FALSE(FailureCode([&] {
                         FileAttachment(core, fresh, PageOf(core), RectAltUS(0, 0, 20, 20), path, L"", L"");
                     }).empty());
        EXPECT_TRUE(fresh->nm.empty());
        EXPECT_TRUE(fresh->ap.IsEmpty());
        EXPECT_TRUE(fresh->fileAttachment.fs.IsEmpty());
    }
    boost::filesystem::create_directories(Path("n"));
    struct Row
    {
        const char* file;
        const wchar_t* name;
    };
    // Backslash and colon are ordinary characters in a POSIX file name, so the second row creates
    // one file called "a\b.txt" inside n. Its stored name is still cut at the backslash and
    // becomes "b.txt".
    const Row rows[] = {{"n/plain.txt", L"plain.txt"}, {"n/a\\b.txt", L"b.txt"}, {"n/c:d.txt", L"d.txt"}};
    for (const Row& row : rows) {
        WriteBytes(Path(row.file), "x");
        const FileAttachment attachment(core, ListedFresh(core), PageOf(core), RectAltUS(0, 0, 20, 20),
                                        Wide(Path(row.file)), L"", L"");
        EXPECT_EQ(attachment.GetFileName(), row.name) << row.file;
        EXPECT_EQ(attachment.GetFileDescription(), L"");
    }
    SaveCopy(core, "names.pdf");

    // /F is text of the process locale, "_" for what it cannot hold; /UF
    // keeps the name whole, and /F alone reads back only in a locale that
    // can read it.
    WriteBytes(Path("n/R\xc3\xa9sum\xc3\xa9.bin"), "x");
    // setlocale returns a pointer to storage that later calls may overwrite, so the name is copied
    // before the locale is changed.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    std::string bytes;
    std::string inC;
    std::wstring inUTF8;
    // The locale belongs to the whole process. A library error is caught here so that the
    // restoring call after the block still runs and later tests do not inherit "C".
    try {
        const FileAttachment attachment(core, ListedFresh(core), PageOf(core), RectAltUS(0, 0, 20, 20),
                                        Wide(Path("n/")) + L"R\u00e9sum\u00e9.bin", L"", L"");
        // This is a reference to the annotation's live dictionary, so the assignments below change
        // what GetFileName reads next.
        ADP::Dictionary_FileSpecification& spec = *attachment.GetAnnotationADP()->fileAttachment.fs;
        bytes = spec.fileName;
        EXPECT_EQ(attachment.GetFileName(), L"R\u00e9sum\u00e9.bin");
        // From here on the specification has /F alone, holding UTF-8 bytes. The same bytes are
        // read twice, first under "C", where they are refused, and then under the starting locale.
        spec.fileName = "R\xc3\xa9sum\xc3\xa9.bin";
        spec.unicodeFileName.clear();
        inC = FailureCode([&] { attachment.GetFileName(); });
        std::setlocale(LC_ALL, locale.c_str());
        // This needs a starting locale that reads UTF-8; under another one the call would fail or
        // give a different name.
        inUTF8 = attachment.GetFileName();
    } catch (const Bastra::Errors&) {
        ADD_FAILURE() << "the locale name";
    }
    // On the normal path the locale is already back and this changes nothing. It matters when an
    // error left the block early.
    std::setlocale(LC_ALL, locale.c_str());
    // Each accented letter becomes one underscore, not one for each of its two UTF-8 bytes.
    EXPECT_EQ(bytes, "R_sum_.bin");
    EXPECT_EQ(inC, "Bastra::wrongFormat");
    EXPECT_EQ(inUTF8, L"R\u00e9sum\u00e9.bin");
}

// Which file and which name are found, in order of precedence.
TEST_F(FileAttachmentTest, LookupPrecedence)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R");
    // Names and streams differ between /F and /UF, so each result shows which key was used:
    // "uf.txt" and "uf-ok" can only come from /UF.
    pdf.Add(4, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] /FS << /F (f.txt) /UF (uf.txt) "
               "/EF << /F 10 0 R /UF 11 0 R >> >> >>");
    // The name may come from /Unix, but the stream listed under /DOS is not taken as a substitute.
    // The attachment therefore has a name and no file.
    pdf.Add(5, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] /FS << /Unix (u.txt) "
               "/EF << /DOS 10 0 R >> >> >>");
    // /Name is written as a string here instead of a PDF name, and is still read as the icon.
    // There is no /FS at all.
    pdf.Add(6, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] /Name (Tag) >>");
    pdf.Add(10, "<< /Type /EmbeddedFile /Length 3 >>\nstream\nabc\nendstream");
    pdf.Add(11, "<< /Type /EmbeddedFile /Params << /ModDate (D:20210304050607Z) >> /Length 5 >>\nstream\n"
                "uf-ok\nendstream");
    const Core::Ptr core = CoreOf(pdf);
    const FileAttachment::Ptr both = AttachmentOf(core, 4);
    EXPECT_EQ(both->GetFileName(), L"uf.txt");
    std::string bytes;
    both->GetFileStream(bytes);
    EXPECT_EQ(bytes, "uf-ok");
    // Object 10 has no /Params, so the date also shows that it is read from the stream chosen
    // through /UF.
    EXPECT_EQ(both->GetFileModDate().GetYear(), 2021);
    const FileAttachment::Ptr dos = AttachmentOf(core, 5);
    EXPECT_EQ(dos->GetFileName(), L"u.txt");
    EXPECT_EQ(FailureCode([&] { dos->GetStream(); }), CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(FailureCode([&] { dos->ExportFile(Wide(Path("never.bin"))); }), CodeOf(ERR_OBJECT_NOT_FOUND));
    // A failed lookup must not leave an empty target file behind.
    EXPECT_FALSE(boost::filesystem::exists(Path("never.bin")));
    const FileAttachment::Ptr bare = AttachmentOf(core, 6);
    EXPECT_EQ(bare->GetIcon(), Name("Tag"));
    // Without a file specification all three calls report the same missing object, and none
    // answers with an empty name or a size of 0.
    for (const auto& call : std::vector<std::function<void()>>{[&] { bare->GetFileName(); },
                                                               [&] { bare->GetFileDescription(); },
                                                               [&] { bare->GetFileStreamSize(); }})
        EXPECT_EQ(FailureCode(call), CodeOf(ERR_OBJECT_NOT_FOUND));
}

// The rewriting of template operators for a colour and for the absent
// colour.
TEST_F(FileAttachmentTest, OperatorRewriting)
{
    // One case of UpdateAppStm: the operators as text before and after, and the result the call
    // must return.
    struct Row
    {
        bool absent;
        const char* in;
        const char* out;
        // This tells whether a painting operator was rewritten, not whether the text differs: the
        // third row swaps its fill colour and still expects false. A colour change uses the answer
        // to decide if a form can be kept.
        bool changed;
    };
    // With a colour, operators that set the fill colour become rg, so "0 g" and "1 0 0 0 k" both
    // give "1 0 0 rg", and a closed outline also gets filled: "h S" becomes "B*" and "h s" becomes
    // "b*". An S without h before it stays. The absent colour works the other way: colours stay,
    // and f, B* and b become "h S", "h S" and "h s".
    const Row rows[] = {
        {false, "0 g 0 0 m 1 1 l h S", "1 0 0 rg 0 0 m 1 1 l B* ", true},
        {false, "1 0 0 0 k 0 0 1 1 re h s 0 0 m S", "1 0 0 rg 0 0 1 1 re b* 0 0 m S ", true},
        {false, "0.5 g 0 0 1 1 re f", "1 0 0 rg 0 0 1 1 re f ", false},
        {false, "S 0 0 m h n", "S 0 0 m h n ", false},
        {true, "0.5 g 0 0 1 1 re f 0 0 m B* 1 1 m b", "0.5 g 0 0 1 1 re h S 0 0 m h S 1 1 m h s ", true},
        {true, "0 0 m h S", "0 0 m h S ", false},
    };
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] >>");
    const Core::Ptr core = CoreOf(pdf);
    const FileAttachment::Ptr attachment = AttachmentOf(core, 4);
    for (const Row& row : rows) {
        const std::string in = row.in;
        ADP::Content::Operators operators;
        ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(in), PDF_1_7, false, operators);
        // A default-constructed ColorRGB is the absent colour, which is not black. Components run
        // to 255 here and to 1 in the operators, so 255, 0, 0 is written as "1 0 0 rg".
        const Annotation::ColorRGB color = row.absent ? Annotation::ColorRGB() : Annotation::ColorRGB(255, 0, 0);
        EXPECT_EQ(attachment->UpdateAppStm(operators, color), row.changed) << row.in;
        EXPECT_EQ(Saved(operators), row.out) << row.in;
    }
    ADP::Content::Operators broken;
    // A null entry in the list has to be reported as an inconsistency and not be dereferenced. The
    // colour passed is valid, so the error can only be about the list.
    broken.push_back(nullptr);
    EXPECT_EQ(FailureCode([&] { attachment->UpdateAppStm(broken, Annotation::ColorRGB(1, 2, 3)); }),
              CodeOf(ERR_INCONSISTENCY));
    ADP::Stream_XObject_FormPtr none;
    EXPECT_EQ(FailureCode([&] { attachment->UpdateAppStm(none, 0.5); }), CodeOf(ERR_WRONG_PARAM));
    // The limits themselves are allowed: the calls further down pass 1 and 0.
    for (const double refused : {-0.1, 1.1, NaN})
        EXPECT_EQ(FailureCode([&] {
                      attachment->CreateAppStm(Name("Tag"), Annotation::ColorRGB(), refused, Annotation::Normal);
                  }),
                  CodeOf(ERR_WRONG_PARAM))
            << refused;
    // Full opacity needs no graphics state, so the new form has no resources, while the colour is
    // still written into its data.
    const ADP::Stream_XObject_FormPtr opaque =
        attachment->CreateAppStm(Name("Tag"), Annotation::ColorRGB(0, 0, 255), 1, Annotation::Normal);
    EXPECT_TRUE(opaque->Resources.IsEmpty());
    EXPECT_NE(opaque->data.find("0 0 1 rg"), std::string::npos) << opaque->data;
    // The graphics state has to be set before anything is painted, or the first shapes would miss
    // the opacity. Comparing the first 7 characters checks that it leads the stream.
    EXPECT_EQ(attachment->CreateAppStm(Name("Tag"), Annotation::ColorRGB(), 0, Annotation::Rollover)
                  ->data.compare(0, 7, "/GS0 gs"),
              0);
}

// Icon changes rebuild the normal appearance and drop what cannot follow.
TEST_F(FileAttachmentTest, IconChanges)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    // /N and /D are dictionaries of states while /R is a single stream, so one icon change meets
    // both shapes of an appearance entry. They all share form 10.
    pdf.Add(4, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] /M (D:20200101000000Z) "
               "/AP << /N << /On 10 0 R /Off 10 0 R >> /R 10 0 R /D << /On 10 0 R /Other 10 0 R >> >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] /M (D:20200101000000Z) >>");
    pdf.Add(10, Form("0 0 m 1 1 l h S"));
    const Core::Ptr core = CoreOf(pdf);
    const FileAttachment::Ptr stateful = AttachmentOf(core, 4);
    const FileAttachment::Ptr plain = AttachmentOf(core, 5);
    Date date;
    std::wstring text;

    // With no /Name the push pin is already in effect, so setting it changes nothing: the date
    // stays in 2020 and no appearance is built.
    plain->SetIcon(ADP::Dictionary_Annotation::FileAttachment::Name::pushPin);
    plain->GetModificationDate(date, text);
    EXPECT_EQ(date.GetYear(), 2020);
    EXPECT_TRUE(plain->GetAppStmADP(Annotation::Normal).IsEmpty());
    EXPECT_FALSE(FailureCode([&] { plain->SetIcon(Name("NoSuchIcon")); }).empty());
    EXPECT_EQ(FailureCode([&] { plain->SetIcon(Name("../Tag")); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { plain->SetIcon(COS::NameString()); }), CodeOf(ERR_WRONG_PARAM));
    // Three refused calls came before this: an unknown icon, a name containing a path, and an
    // empty name. None of them may leave a trace.
    EXPECT_EQ(plain->GetIcon(), ADP::Dictionary_Annotation::FileAttachment::Name::pushPin);
    // A real change builds the missing normal appearance and stamps the current date, which is
    // later than the 2020 in the file.
    plain->SetIcon(Name("Paperclip"));
    EXPECT_FALSE(plain->GetAppStmADP(Annotation::Normal).IsEmpty());
    plain->GetModificationDate(date, text);
    EXPECT_GT(date.GetYear(), 2020);

    // In /N the state On gets the new icon and Off goes. In /D the state On goes as well, since it
    // would still show the old icon, while Other stays. The single rollover stream is removed.
    stateful->SetIcon(Name("Tag"));
    const ADP::Dictionary_Appearance& ap = *Handle<ADP::Dictionary_Annotation>(core, 4)->ap;
    EXPECT_EQ(ap.N_Dictionary->values.count("Off"), 0u);
    // The number must differ from 10, because form 10 is still shown by the state Other of /D.
    EXPECT_NE(ap.N_Dictionary->values.at("On").GetObjID().number, 10u);
    EXPECT_TRUE(ap.R_Stream.IsEmpty());
    EXPECT_EQ(ap.D_Dictionary->values.count("On"), 0u);
    EXPECT_EQ(ap.D_Dictionary->values.count("Other"), 1u);
    const std::string path = SaveCopy(core, "icons.pdf");
    EXPECT_EQ(COS::Testing::QpdfObjects(path).at(COS::ObjID(4, 0)).Get("/Name")->text, "/Tag");
}

// Colour changes: in place where a painting operator follows the colour,
// rebuilt where only colour operators would change; rollover and down go
// when they cannot follow. Forms drawing each other are recoloured once.
TEST_F(FileAttachmentTest, ColorChanges)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R");
    // The three forms cover the outcomes of UpdateAppStm: /N and /D hold a closed outline that can
    // be filled, and /R has only a fill colour to replace, which does not count as a change.
    pdf.Add(4, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] /C [0 0 1] "
               "/AP << /N 10 0 R /R 11 0 R /D 12 0 R >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] /AP << /N 13 0 R >> >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] /AP << /N 14 0 R >> >>");
    pdf.Add(10, Form("0 g 0 0 m 10 10 l h S"));
    pdf.Add(11, Form("0 g 0 0 5 5 re f"));
    pdf.Add(12, Form("0 g 0 0 m 5 5 l h s"));
    // Form 13 draws itself, and 14 and 15 draw each other. Form 14 has no colour operator of its
    // own, so the new colour must reach 15 through the nested form.
    pdf.Add(13, Form("0 g 0 0 m 1 1 l h S /Fm0 Do", "/Resources << /XObject << /Fm0 13 0 R >> >>"));
    pdf.Add(14, Form("/Fm0 Do", "/Resources << /XObject << /Fm0 15 0 R >> >>"));
    pdf.Add(15, Form("0 g 0 0 m 1 1 l h S /Fm0 Do", "/Resources << /XObject << /Fm0 14 0 R >> >>"));
    const Core::Ptr core = CoreOf(pdf);
    const FileAttachment::Ptr attachment = AttachmentOf(core, 4);
    // /C already holds this blue, so the call stops early and the form keeps its "0 g", although
    // that is another colour than the annotation's.
    attachment->SetColor(Annotation::ColorRGB(0, 0, 255));
    EXPECT_EQ(Handle<ADP::Stream_XObject_Form>(core, 10)->data, "0 g 0 0 m 10 10 l h S") << "the same colour";

    attachment->SetColor(Annotation::ColorRGB(255, 0, 0));
    // The reference is used again after the next SetColor, so the checks rely on that call
    // changing this appearance dictionary and not replacing it.
    const ADP::Dictionary_Appearance& ap = *Handle<ADP::Dictionary_Annotation>(core, 4)->ap;
    EXPECT_EQ(ap.N_Stream.GetObjID().number, 10u);
    EXPECT_EQ(Handle<ADP::Stream_XObject_Form>(core, 10)->data, "1 0 0 rg 0 0 m 10 10 l B* ");
    EXPECT_TRUE(ap.R_Stream.IsEmpty()) << "only a fill colour to change";
    EXPECT_EQ(ap.D_Stream.GetObjID().number, 12u);
    EXPECT_EQ(attachment->GetColor(), Annotation::ColorRGB(255, 0, 0));

    // The absent colour is never tried in place: /N is rebuilt from the
    // template with outlines, the others go.
    attachment->SetColor(Annotation::ColorRGB());
    EXPECT_NE(ap.N_Stream.GetObjID().number, 10u);
    EXPECT_EQ(ap.N_Stream->data.find("B*"), std::string::npos) << ap.N_Stream->data;
    EXPECT_TRUE(ap.D_Stream.IsEmpty());

    // A form that draws itself, and two that draw each other, end.
    AttachmentOf(core, 5)->SetColor(Annotation::ColorRGB(0, 255, 0));
    // A form that was already visited must not be entered again, or the recursion would not end.
    // The 8 characters compared are exactly "0 1 0 rg".
    EXPECT_EQ(Handle<ADP::Stream_XObject_Form>(core, 13)->data.compare(0, 8, "0 1 0 rg"), 0);
    AttachmentOf(core, 6)->SetColor(Annotation::ColorRGB(0, 255, 0));
    EXPECT_EQ(Handle<ADP::Stream_XObject_Form>(core, 15)->data.compare(0, 8, "0 1 0 rg"), 0);
    // The change inside the nested form 15 counts for form 14 too, so 14 stays as the normal
    // appearance and is not rebuilt.
    EXPECT_EQ(Handle<ADP::Dictionary_Annotation>(core, 6)->ap->N_Stream.GetObjID().number, 14u);
    SaveCopy(core, "colors.pdf");
}

// Opacity changes: numbers of existing graphics states change alone, a form
// without any gains "GS0"; opacity 1 removes them again.
TEST_F(FileAttachmentTest, OpacityChanges)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] /AP << /N 10 0 R >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] /AP << /N 11 0 R >> >>");
    pdf.Add(10, Form("0 0 m 1 1 l S"));
    // The line width beside the two opacities is there to show that other entries of a graphics
    // state survive both changes.
    pdf.Add(11, Form("/A gs 0 0 m 1 1 l S", "/Resources << /ExtGState << /A << /CA 0.3 /ca 0.3 /LW 2 >> >> >>"));
    const Core::Ptr core = CoreOf(pdf);
    const FileAttachment::Ptr bare = AttachmentOf(core, 4);
    const FileAttachment::Ptr stated = AttachmentOf(core, 5);
    for (const double refused : {-0.5, 1.5, NaN})
        EXPECT_EQ(FailureCode([&] { bare->SetOpacity(refused); }), CodeOf(ERR_WRONG_PARAM)) << refused;
    // A missing /CA reads as 1, and the refused values have not written one.
    EXPECT_EQ(bare->GetOpacity(), 1);

    bare->SetOpacity(0.5);
    const ADP::Stream_XObject_FormPtr form = Handle<ADP::Stream_XObject_Form>(core, 10);
    EXPECT_EQ(form->data.compare(0, 7, "/GS0 gs"), 0) << form->data;
    const auto& gs0 = form->Resources->extGState.values.at("GS0");
    EXPECT_EQ(gs0->CA->GetAsDouble(), 0.5);
    // A new graphics state also gets an explicit /AIS entry, not just the opacity numbers.
    EXPECT_FALSE(gs0->AIS.IsEmpty());
    EXPECT_EQ(bare->GetOpacity(), 0.5);

    // The content already selects /A, so only numbers in the resources have to change and the
    // stream's bytes must stay the same.
    const std::string before = Handle<ADP::Stream_XObject_Form>(core, 11)->data;
    stated->SetOpacity(0.5);
    const ADP::Stream_XObject_FormPtr other = Handle<ADP::Stream_XObject_Form>(core, 11);
    EXPECT_EQ(other->data, before);
    EXPECT_EQ(other->Resources->extGState.values.at("A")->ca->GetAsDouble(), 0.5);
    stated->SetOpacity(1);
    // Opacity 1 is expressed by removing the entry, not by storing 1. The graphics state itself
    // stays because of its line width.
    EXPECT_TRUE(other->Resources->extGState.values.at("A")->ca.IsEmpty());
    EXPECT_FALSE(other->Resources->extGState.values.at("A")->LW.IsEmpty());

    PdfBuilder second;
    AddPage(second, "4 0 R");
    second.Add(4, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] /CA 0.5 /AP << /N 10 0 R >> >>");
    second.Add(10, Form("0 0 m 1 1 l S"));
    // A file name of its own keeps this document apart from the first, which is still open and is
    // saved at the end.
    const Core::Ptr core2 = CoreOf(second, "second.pdf");
    // Made opaque, a form without any graphics state is already so: the
    // attachment takes /CA 1 and its drawing stays as it was.
    const std::string drawn = Handle<ADP::Stream_XObject_Form>(core2, 10)->data;
    EXPECT_EQ(FailureCode([&] { AttachmentOf(core2, 4)->SetOpacity(1); }), "");
    EXPECT_EQ(AttachmentOf(core2, 4)->GetOpacity(), 1);
    EXPECT_EQ(Handle<ADP::Stream_XObject_Form>(core2, 10)->data, drawn);
    EXPECT_EQ(AttachmentOf(core2, 4)->GetAppStmADP(Annotation::Normal).GetObjID().number, 10u);
    SaveCopy(core, "opacity.pdf");
}

// Two attachments show one form whose graphics state is held directly in
// it, and one of them has a rollover that uses a graphics state of the
// other's: colour and opacity changes of the one go to private copies, the
// other keeps every object and value it had.
TEST_F(FileAttachmentTest, SharedFormsAreCopiedFirst)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    // Form 10 is the normal appearance of both attachments, so a change must copy it. Form 11
    // belongs to object 4 alone and may be changed in place, but its graphics state 13 is also
    // used by form 12 of the other attachment, so that state needs a copy.
    pdf.Add(4, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] /AP << /N 10 0 R /R 11 0 R >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] /AP 9 0 R >>");
    pdf.Add(9, "<< /N 10 0 R /D 12 0 R >>");
    pdf.Add(10, Form("/A gs 0 g 0 0 m 10 10 l h S", "/Resources << /ExtGState << /A << /CA 0.3 /ca 0.3 >> >> >>"));
    pdf.Add(11, Form("/B gs 0 g 0 0 m 5 5 l h s", "/Resources << /ExtGState << /B 13 0 R >> >>"));
    pdf.Add(12, Form("/B gs 0 g 0 0 m 5 5 l h s", "/Resources << /ExtGState << /B 13 0 R >> >>"));
    pdf.Add(13, "<< /CA 0.3 /ca 0.3 >>");
    const Core::Ptr core = CoreOf(pdf);
    // Taken as a separate string before any change, so it can serve as the reference for both
    // documents below.
    const std::string shown = FormData(Handle<ADP::Stream_XObject_Form>(core, 10));
    const FileAttachment::Ptr changed = AttachmentOf(core, 4);
    // The colour change already moves /N to a private copy, and the opacity change then has to
    // work on that copy and not go back to form 10.
    changed->SetColor(Annotation::ColorRGB(255, 0, 0));
    changed->SetOpacity(0.5);

    // The other attachment: its form's bytes, its direct and its indirect
    // graphics state as they were, in memory and in the saved file.
    const std::string path = SaveCopy(core, "shared.pdf");
    const Core::Ptr reopened = OpenCore(path);
    for (const Core::Ptr& each : {core, reopened}) {
        const ADP::Stream_XObject_FormPtr other = Handle<ADP::Stream_XObject_Form>(each, 10);
        EXPECT_EQ(FormData(other), shown);
        EXPECT_EQ(other->Resources->extGState.values.at("A")->ca->GetAsDouble(), 0.3);
        EXPECT_EQ(Handle<ADP::Dictionary_GraphicsStateParameter>(each, 13)->CA->GetAsDouble(), 0.3);
        EXPECT_EQ(Handle<ADP::Dictionary_Annotation>(each, 5)->ap->N_Stream.GetObjID().number, 10u);
    }

    // The changed one: a red copy of N at 0.5, its rollover red in place
    // with a private graphics state at 0.5.
    const ADP::Dictionary_Appearance& ap = *Handle<ADP::Dictionary_Annotation>(reopened, 4)->ap;
    // ASSERT and not EXPECT, because the lines below dereference the stream. The same goes for the
    // rollover further down.
    ASSERT_FALSE(ap.N_Stream.IsEmpty());
    EXPECT_NE(ap.N_Stream.GetObjID().number, 10u);
    EXPECT_NE(FormData(ap.N_Stream).find("1 0 0 rg"), std::string::npos) << FormData(ap.N_Stream);
    EXPECT_EQ(ap.N_Stream->Resources->extGState.values.at("A")->ca->GetAsDouble(), 0.5);
    ASSERT_FALSE(ap.R_Stream.IsEmpty());
    EXPECT_EQ(ap.R_Stream.GetObjID().number, 11u);
    EXPECT_EQ(ap.R_Stream->Resources->extGState.values.at("B")->ca->GetAsDouble(), 0.5);
    EXPECT_NE(FormData(ap.R_Stream).find("1 0 0 rg"), std::string::npos);
}

// Without an appearance the icon is drawn in the annotation's colour over
// its rectangle; an icon without a template draws nothing.
TEST_F(FileAttachmentTest, DrawnWithoutAppearance)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 40 40] /C [1 0 0] >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 40 40] /Name /Missing >>");
    const Core::Ptr core = CoreOf(pdf);
    const std::uint32_t size = 60;
    const RectAltUS page(0, 0, size, size);
    // The value 7 is neither white nor an expected colour. A pixel that Render leaves alone stays
    // dark and is counted as ink outside the icon.
    std::vector<std::uint8_t> pixels(size * size * 3, 7);
    Annot(core, 4)->Render(Annotation::Normal, pixels.data(), size, size, ColorSpace::SRGB, {}, false, 0, page, page,
                           Bastra::RightAnglesDegs(0, true));
    std::size_t red = 0, outside = 0;
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x) {
            // The buffer starts with the top row while y counts from the bottom of the page: for y
            // = 0 and size 60 this reads row 59. Each pixel has three bytes.
            const std::uint8_t* p = &pixels[((size - 1 - y) * size + x) * 3];
            const bool inked = p[1] < 200;
            red += (p[0] > 200 && p[1] < 60 && p[2] < 60) ? 1 : 0;
            // The rectangle ends at 40, and columns and rows 40 and 41 are tolerated for soft
            // edges. Ink from 42 on counts as outside.
            if (inked && (x > 41 || y > 41))
                ++outside;
        }
    EXPECT_GT(red, 100u);
    EXPECT_EQ(outside, 0u);

    // Filled again so that the check below proves two things: every byte was written by this call,
    // and every one is white.
    std::fill(pixels.begin(), pixels.end(), 7);
    Annot(core, 5)->Render(Annotation::Normal, pixels.data(), size, size, ColorSpace::SRGB, {}, false, 0, page, page,
                           Bastra::RightAnglesDegs(0, true));
    EXPECT_EQ(*std::min_element(pixels.begin(), pixels.end()), 255);
}

// Another viewer draws the icon appearance we build where our renderer
// draws it: recoloured, on a rectangle of another size, away from the
// origin.
TEST_F(FileAttachmentTest, IconMatchesAnotherRenderer)
{
    if (!COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is missing";
    PdfBuilder pdf;
    AddPage(pdf, "");
    // The new box has the same 13 characters as the old one, so byte offsets in the file do not
    // move. If the text were not found, replace would throw.
    pdf.bytes.replace(pdf.bytes.find("[0 0 612 792]"), 13, "[0 0 200 200]");
    const Core::Ptr core = CoreOf(pdf);
    WriteBytes(Path("icon.txt"), "icon");
    // The rectangle is 120 by 80 and away from the origin, so a mistake in the scale of either
    // axis or in the offset shows up as differing pixels.
    const FileAttachment::Ptr attachment(new FileAttachment(core, ListedFresh(core), PageOf(core),
                                                            RectAltUS(30, 40, 150, 120), Wide(Path("icon.txt")),
                                                            L"", L""));
    attachment->SetIcon(Name("Paperclip"));
    attachment->SetColor(Annotation::ColorRGB(0, 128, 255));
    const std::string path = SaveCopy(core, "icon.pdf");

    const std::string prefix = Path("viewer");
    // At 72 dots per inch one PDF unit is one pixel, so the 200 unit page can be compared pixel by
    // pixel. With -singlefile the output is the prefix plus ".ppm", without a page number.
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -singlefile '" + path + "' '" + prefix + "'"));
    const Rendering::Testing::RenderedPage reference = Rendering::Testing::ReadPNM(prefix + ".ppm");
    ASSERT_EQ(reference.width, 200u);
    Rendering::Testing::RenderedPage ours;
    ours.width = ours.height = 200;
    ours.depth = 3;
    ours.pixels.resize(200 * 200 * 3);
    const RectAltUS page(0, 0, 200, 200);
    attachment->Render(Annotation::Normal, ours.pixels.data(), 200, 200, ColorSpace::SRGB, {}, false, 0, page, page,
                       Bastra::RightAnglesDegs(0, true));
    // 300 of 40000 pixels is 0.75 percent, which leaves room for two renderers smoothing the edges
    // differently.
    EXPECT_LT(Rendering::Testing::DifferingPixels(ours, reference, 24), 300u);
    std::size_t tinted = 0;
    // Two blank pages would also match each other, so this counts pixels near the chosen 0, 128,
    // 255. White has a red value of 255 and is not counted.
    for (std::size_t i = 0; i + 2 < ours.pixels.size(); i += 3)
        tinted += (ours.pixels[i] < 40 && ours.pixels[i + 2] > 200 && ours.pixels[i + 1] > 90) ? 1 : 0;
    EXPECT_GT(tinted, 500u);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
