// Document information and the XML metadata packet through the facade, over
// Ghostscript files and hand-made ones: what pdfinfo reads back from the
// information dictionary and from the packet after saving in place and in
// full, text encodings, clearing, the packet's own life cycle, and packets
// that are no XMP.
#include <gtest/gtest.h>

#include "Bastra/StringKinds.h"
#include "Bastra/XMLChecks.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Document/DocumentMetadata.h"
#include "Folvex/DAL/Document/DocumentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::PdfBuilder;
using COS::Testing::QpdfCheckClean;
using COS::Testing::Wide;
using Testing::CodeOf;
using Testing::Failure;
using Testing::PdfinfoValue;

// Sets and reads document texts, dates and XML metadata through Document, then judges the result
// by what pdfinfo, qpdf and a second opening of the file report. The usual path is to make a
// source file, open it, call setters, save in place or to a new path, and read back. A shared
// table pairs each text's setter and getter with its pdfinfo key and its packet element, so one
// loop covers the five texts. The last test leaves the document out and calls SetXmpProperty
// directly on packet strings.
std::string Utf8(const std::u16string& text)
{
    return Bastra::ToU8Sys(text);
}

class DocumentInfoTest : public Testing::DocumentFacadeTest
{
protected:
    void ExpectClean(const std::string& path)
    {
        std::string check;
        EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    }

    // A hand-made one-page file; extra goes into its information dictionary.
    std::string MakeFile(const std::string& name, const std::string& info = "/Producer (hand)")
    {
        // Object 4 is the information dictionary, a number the encoding test relies on when it
        // asks qpdf for it. The catalog has no /Metadata, so a file made here starts without a
        // packet.
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>");
        pdf.Add(4, "<< " + info + " >>");
        pdf.StartXRef(pdf.Table("/Size 5 /Root 1 0 R /Info 4 0 R /ID [<0011223344> <5566778899>]"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return path;
    }

    static std::string Meta(const std::string& path)
    {
        return COS::Testing::CommandOutput("pdfinfo -meta '" + path + "' 2>/dev/null");
    }

    static std::string Catalog(const std::string& path)
    {
        // The inner qpdf prints the trailer and sed cuts the object number out of its /Root entry,
        // so /Root 1 0 R gives 1, which the outer qpdf then shows. Looking the number up avoids
        // assuming that a save leaves the catalog where it was. The path sits in single quotes and
        // so must not contain one.
        return COS::Testing::CommandOutput("qpdf --show-object=$(qpdf --show-object=trailer '" + path +
                                           "' | sed -n 's/.*\\/Root \\([0-9]*\\) .*/\\1/p') '" + path +
                                           "' 2>/dev/null");
    }
};

struct TextCase
{
    const char* what;
    void (Document::*set)(const std::u16string&);
    std::u16string (Document::*get)() const;
    std::u16string text;
    const char* pdfinfoKey;
    const char* xmpElement; // what the packet shows the value in
    // Escaped as XML text, so it can differ from text. It may also be just the opening part of the
    // value, since it is searched for and not compared.
    std::string xmpText;    // the value as the packet writes it
};

const std::vector<TextCase>& TextCases()
{
    // Built once and returned by reference, so the rows outlive the loops over them. The keywords
    // row turns <, & and > into entities, the > of ]]> included, and its expected text stops
    // before the quotes, which XML text may hold escaped or as they are.
    static const std::vector<TextCase> cases = {
        {"CJK title", &Document::SetTitle, &Document::GetTitle, u"日本語のタイトル 标题", "Title", "dc:title",
         "日本語のタイトル 标题"},
        {"accented author", &Document::SetAuthor, &Document::GetAuthor, u"Jürgen Müller", "Author", "dc:creator",
         "Jürgen Müller"},
        {"Greek subject", &Document::SetSubject, &Document::GetSubject, u"Ωμέγα – δοκιμή", "Subject",
         "dc:description", "Ωμέγα – δοκιμή"},
        {"markup in keywords", &Document::SetKeywords, &Document::GetKeywords, u"a<b & c]]> d \"q\"", "Keywords",
         "pdf:Keywords", "a&lt;b &amp; c]]&gt; d"},
        {"mixed creator", &Document::SetCreator, &Document::GetCreator, u"Créateur 作成ツール", "Creator",
         "xmp:CreatorTool", "Créateur 作成ツール"},
    };
    return cases;
}

TEST_F(DocumentInfoTest, ANewDocumentHasEmptyTextsNoCreationDateAndNoPacket)
{
    Document document(Testing::StandardOptions());
    for (const TextCase& row : TextCases())
        EXPECT_TRUE((document.*row.get)().empty()) << row.what;
    EXPECT_EQ(document.GetTrapped(), ADP::Dictionary_DocumentInformation::Trapped::Unknown);
    EXPECT_EQ(Failure([&] { document.GetCreationDate(); }).first, CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(Failure([&] { document.GetModDate(); }).first, CodeOf(ERR_OBJECT_NOT_FOUND));
    // Filled beforehand, so the check below shows that GetMetadata empties the string when there
    // is no packet rather than leaving it alone.
    std::string packet = "old";
    document.GetMetadata(packet);
    EXPECT_TRUE(packet.empty());
    // Setting a text makes no packet where there was none.
    document.SetTitle(u"T");
    document.GetMetadata(packet);
    EXPECT_TRUE(packet.empty());
}

TEST_F(DocumentInfoTest, TextsReachTheInformationAndThePacketSavedInPlaceAndInFull)
{
    // Both rounds must end alike, though one saves over the source file and the other writes a
    // copy. Each has its own source file, so neither sees the other's changes.
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "in full");
        const std::string source = MakePages(inPlace ? "gs-in-place.pdf" : "gs-full.pdf", 1);
        ASSERT_FALSE(source.empty());
        // The premise of the later check that Untitled is gone; without it that check would pass
        // on a file that never had a packet.
        ASSERT_NE(Meta(source).find("Untitled"), std::string::npos) << "Ghostscript writes a packet";
        const Document::Ptr document = OpenDocument(source);
        for (const TextCase& row : TextCases())
            (document.get()->*row.set)(row.text);
        for (const TextCase& row : TextCases())
            EXPECT_EQ((document.get()->*row.get)(), row.text) << row.what;
        std::string path = source;
        if (inPlace) {
            document->Save(nullptr);
        } else {
            path = Path("gs-full-copy.pdf");
            document->SaveTo(Wide(path), nullptr);
        }
        ExpectClean(path);
        const std::string meta = Meta(path);
        EXPECT_EQ(meta.find("Untitled"), std::string::npos) << meta;
        for (const TextCase& row : TextCases()) {
            EXPECT_EQ(PdfinfoValue(path, row.pdfinfoKey, "-isodates"), Utf8(row.text)) << row.what;
            // The writer may declare the namespace on the element itself.
            const std::string::size_type at = meta.find(std::string("<") + row.xmpElement);
            ASSERT_NE(at, std::string::npos) << row.what << "\n" << meta;
            // The end tag is searched from the start tag on, so the value is looked for inside its
            // own element and not elsewhere in the packet.
            const std::string::size_type end = meta.find(std::string("</") + row.xmpElement + ">", at);
            ASSERT_NE(end, std::string::npos) << row.what;
            EXPECT_NE(meta.substr(at, end - at).find(row.xmpText), std::string::npos) << row.what << "\n" << meta;
        }
        // The packet carries the ModDate the save stamped.
        const Date modDate = document->GetModDate();
        EXPECT_NE(meta.find(">" + modDate.ToString() + "</xmp:ModifyDate>"), std::string::npos)
            << modDate.ToString() << "\n" << meta;
        EXPECT_EQ(Date(PdfinfoValue(path, "ModDate", "-isodates")), modDate);
        EXPECT_NO_THROW(Bastra::XML::CheckParsable(meta));

        // Read back by the library.
        const Document::Ptr again = OpenDocument(path);
        for (const TextCase& row : TextCases())
            EXPECT_EQ((again.get()->*row.get)(), row.text) << row.what;
        EXPECT_EQ(again->GetModDate(), modDate);
        EXPECT_NO_THROW(again->GetCreationDate());
    }
}

TEST_F(DocumentInfoTest, PlainTextsStayPdfDocEncodedAndOthersBecomeUtf16)
{
    const std::string source = MakeFile("plain.pdf");
    const Document::Ptr document = OpenDocument(source);
    // The accented e and the en dash both exist in PDFDocEncoding, so this title needs no UTF-16.
    document->SetTitle(u"Caf\u00e9 \u2013 plain");
    document->SetAuthor(u"\u4f5c\u8005");
    // The length 10 is given because a constructor from the bare literal would stop at the NUL
    // after three characters.
    document->SetSubject(std::u16string(u"nul\0inside", 10));
    const std::string path = Path("plain-out.pdf");
    document->SaveTo(Wide(path), nullptr);
    ExpectClean(path);
    const std::string info = COS::Testing::CommandOutput("qpdf --show-object=4 '" + path + "' 2>/dev/null");
    EXPECT_NE(info.find("/Title (Caf"), std::string::npos) << info;
    // feff is the byte order mark, followed by the UTF-16 units 4f5c and 8005. In the subject
    // below, the NUL shows as 0000 after the three letters.
    EXPECT_NE(info.find("/Author <feff4f5c8005>"), std::string::npos) << info;
    EXPECT_NE(info.find("/Subject <feff006e0075006c0000"), std::string::npos) << info;
    const Document::Ptr again = OpenDocument(path);
    EXPECT_EQ(again->GetTitle(), u"Caf\u00e9 \u2013 plain");
    EXPECT_EQ(again->GetAuthor(), u"\u4f5c\u8005");
    EXPECT_EQ(again->GetSubject(), std::u16string(u"nul\0inside", 10));
}

// ESC would open a language escape in the saved text: every text setter
// refuses it at once, changes nothing, and the document still saves.
TEST_F(DocumentInfoTest, ATextHoldingEscIsRefusedWhereItIsSet)
{
    const std::string source = MakeFile("esc.pdf", "/Title (Old) /Author (Old) /Subject (Old) /Keywords (Old) "
                                                   "/Creator (Old)");
    const Document::Ptr document = OpenDocument(source);
    typedef void (Document::*Setter)(const std::u16string&);
    typedef std::u16string (Document::*Getter)() const;
    const std::pair<Setter, Getter> members[] = {{&Document::SetTitle, &Document::GetTitle},
                                                 {&Document::SetAuthor, &Document::GetAuthor},
                                                 {&Document::SetSubject, &Document::GetSubject},
                                                 {&Document::SetKeywords, &Document::GetKeywords},
                                                 {&Document::SetCreator, &Document::GetCreator}};
    const std::u16string escaped = u"job \x1b" u"title";
    for (const auto& member : members) {
        EXPECT_EQ(Failure([&] { ((*document).*member.first)(escaped); }).first, CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(((*document).*member.second)(), u"Old");
    }
    // SetText throws before it flags the change and before it touches the packet, so five refusals
    // leave the document unmodified.
    EXPECT_FALSE(document->IsModified());
    document->SetTitle(u"New");
    const std::string path = Path("esc-out.pdf");
    document->SaveTo(Wide(path), nullptr);
    ExpectClean(path);
    EXPECT_EQ(PdfinfoValue(path, "Title"), "New");
    EXPECT_EQ(PdfinfoValue(path, "Author"), "Old");
}

TEST_F(DocumentInfoTest, ClearingAValueRemovesItFromTheInformationAndThePacket)
{
    const std::string source = MakePages("clear.pdf", 1);
    ASSERT_FALSE(source.empty());
    {
        // The block releases this document before the file is opened again, so the second one
        // starts from what was saved.
        const Document::Ptr document = OpenDocument(source);
        document->SetTitle(u"Kept for now");
        document->SetKeywords(u"one, two");
        document->Save(nullptr);
    }
    const Document::Ptr document = OpenDocument(source);
    document->SetTitle(u"");
    EXPECT_TRUE(document->GetTitle().empty());
    document->Save(nullptr);
    ExpectClean(source);
    EXPECT_TRUE(PdfinfoValue(source, "Title").empty());
    EXPECT_EQ(PdfinfoValue(source, "Keywords"), "one, two");
    const std::string meta = Meta(source);
    // The whole element has to go, as an empty dc:title would still present a title to a reader of
    // the packet. The keywords must survive next to it.
    EXPECT_EQ(meta.find("dc:title"), std::string::npos) << meta;
    EXPECT_NE(meta.find("one, two"), std::string::npos) << meta;
    EXPECT_TRUE(OpenDocument(source)->GetTitle().empty());
}

TEST_F(DocumentInfoTest, SettingTheSameTextStillCountsAsAChange)
{
    const std::string source = MakeFile("same.pdf", "/Title (Same) /ModDate (D:20010203040506Z)");
    const Document::Ptr document = OpenDocument(source);
    EXPECT_EQ(document->GetModDate(), Date(2001, 2, 3, 4, 5, 6, 0, 0));
    EXPECT_FALSE(document->IsModified());
    document->SetTitle(u"Same");
    EXPECT_TRUE(document->IsModified());
    document->Save(nullptr);
    // The save stamps a new time, so it is enough to see that the old date is gone. SetText flags
    // the change without comparing the old text with the new, which is what brings this about.
    EXPECT_NE(document->GetModDate(), Date(2001, 2, 3, 4, 5, 6, 0, 0));
    EXPECT_EQ(PdfinfoValue(source, "Title"), "Same");
}

TEST_F(DocumentInfoTest, ALostInformationHandleIsBoundAgainAndALostCatalogIsRefused)
{
    const std::string source = MakeFile("handles.pdf", "/Title (Kept)");
    const Document::Ptr document = OpenDocument(source);
    const Core::Ptr core = document->GetCore();
    // Emptying the handle leaves the dictionary in the document, so BindInfo can find it again and
    // the title is still there. It is emptied a second time below because the getter has already
    // bound it, and the setter must be able to do so by itself.
    core->m_Info = ADP::Dictionary_DocumentInformationPtr();
    EXPECT_EQ(document->GetTitle(), u"Kept");
    core->m_Info = ADP::Dictionary_DocumentInformationPtr();
    document->SetAuthor(u"Set");
    const std::string path = Path("handles-out.pdf");
    document->SaveTo(Wide(path), nullptr);
    EXPECT_EQ(PdfinfoValue(path, "Author"), "Set");
    EXPECT_EQ(PdfinfoValue(path, "Title"), "Kept");

    core->m_Catalog = ADP::Dictionary_CatalogPtr();
    // GetMetadata has to empty the string even when it throws, so a caller does not go on with an
    // old packet.
    std::string packet = "stale";
    EXPECT_EQ(Failure([&] { document->GetMetadata(packet); }).first, CodeOf(ERR_INCONSISTENCY));
    EXPECT_TRUE(packet.empty());
    EXPECT_EQ(Failure([&] { document->SetMetadata("<a/>"); }).first, CodeOf(ERR_INCONSISTENCY));
    // The information does not depend on the catalog.
    document->SetTitle(u"Still");
    // SetTitle also tries to update the packet, and that step must not throw when the catalog
    // handle is empty.
    EXPECT_EQ(document->GetTitle(), u"Still");
}

TEST_F(DocumentInfoTest, TrappedReadsOnlyTheTwoNames)
{
    const struct
    {
        const char* entry;
        ADP::Dictionary_DocumentInformation::Trapped expected;
    } rows[] = {
        {"/Trapped /True", ADP::Dictionary_DocumentInformation::Trapped::True},
        {"/Trapped /False", ADP::Dictionary_DocumentInformation::Trapped::False},
        {"/Trapped true", ADP::Dictionary_DocumentInformation::Trapped::Unknown},
        {"/Trapped /Unknown", ADP::Dictionary_DocumentInformation::Trapped::Unknown},
        {"", ADP::Dictionary_DocumentInformation::Trapped::Unknown},
    };
    int n = 0;
    for (const auto& row : rows) {
        const std::string path = MakeFile("trapped" + std::to_string(n++) + ".pdf", row.entry);
        EXPECT_EQ(OpenDocument(path)->GetTrapped(), row.expected) << row.entry;
    }
}

TEST_F(DocumentInfoTest, APacketIsMadeReplacedAndRemovedAsAnIndirectStream)
{
    const std::string source = MakeFile("packet.pdf");
    // Well-formed but without rdf:RDF, so setting a title finds no place for it and the packet
    // stays byte for byte the same.
    const std::string packet = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
    {
        const Document::Ptr document = OpenDocument(source);
        // Nothing to remove: nothing changes.
        document->SetMetadata(std::string());
        EXPECT_FALSE(document->IsModified());
        document->SetMetadata(packet);
        std::string read;
        document->GetMetadata(read);
        EXPECT_EQ(read, packet);
        document->SetTitle(u"Not in the packet");
        document->GetMetadata(read);
        EXPECT_EQ(read, packet) << "a packet without rdf:RDF is left alone";
        document->Save(nullptr);
    }
    ExpectClean(source);
    const std::string catalog = Catalog(source);
    EXPECT_NE(catalog.find("/Metadata "), std::string::npos) << catalog;
    EXPECT_EQ(Meta(source).find(packet), 0u);
    {
        const Document::Ptr document = OpenDocument(source);
        // An equal packet does not flag a change. Setting a text differs: there the same value
        // counts as one.
        document->SetMetadata(packet);
        EXPECT_FALSE(document->IsModified()) << "the same packet changes nothing";
        document->SetMetadata(std::string());
        EXPECT_TRUE(document->IsModified());
        std::string read = "x";
        document->GetMetadata(read);
        EXPECT_TRUE(read.empty());
        EXPECT_EQ(document->GetTitle(), u"Not in the packet");
        document->Save(nullptr);
    }
    ExpectClean(source);
    EXPECT_EQ(Catalog(source).find("/Metadata"), std::string::npos);
}

TEST_F(DocumentInfoTest, ABrokenPacketIsKeptWithAWarningAndTheTextIsStillSet)
{
    const std::string source = MakeFile("broken.pdf");
    const Document::Ptr document = OpenDocument(source);
    const std::string broken = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><unclosed>";
    // SetMetadata stores the packet without requiring it to be well-formed, which lets the test
    // plant one that cannot be parsed.
    document->SetMetadata(broken);
    // Created after the packet is stored, so that what it receives comes from SetTitle.
    COS::Testing::WarningCollector warnings;
    document->SetTitle(u"Title");
    EXPECT_EQ(document->GetTitle(), u"Title");
    EXPECT_FALSE(warnings.received.empty());
    std::string read;
    document->GetMetadata(read);
    EXPECT_EQ(read, broken);
}

TEST_F(DocumentInfoTest, PropertiesStayWellFormedWhateverTheText)
{
    // Keywords is held as an attribute of rdf:Description here, one of the forms RDF allows;
    // setting it has to replace that form, not add an element beside it.
    const std::string rdf = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                            "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                            "rdf:about='' xmlns:pdf='http://ns.adobe.com/pdf/1.3/' pdf:Keywords='old'/>"
                            "</rdf:RDF></x:xmpmeta>";
    // The samples try to break out of the text: a CDATA end with a comment and an element, control
    // characters XML 1.0 forbids, a lone surrogate, ready-made entities and a surrogate pair. The
    // length 11 counts three letters, three control characters, a space, three letters and a tab.
    const std::u16string hostile[] = {
        u"]]><!-- x --><y/>", std::u16string(u"nul\0\x01\x1f tab\t", 11), std::u16string(1, char16_t(0xD800)),
        u"&amp; &#0; <![CDATA[ x ]]>", u"\U0001F600 emoji"};
    for (const std::u16string& text : hostile) {
        std::string packet = rdf;
        ASSERT_TRUE(SetXmpProperty(packet, XmpProperty::Keywords, text));
        EXPECT_NO_THROW(Bastra::XML::CheckParsable(packet)) << packet;
        EXPECT_EQ(packet.find("pdf:Keywords=\"old\""), std::string::npos) << "the attribute form is replaced";
        EXPECT_EQ(packet.find("<y/>"), std::string::npos) << packet;
        std::string twice = packet;
        ASSERT_TRUE(SetXmpProperty(twice, XmpProperty::Keywords, text));
        EXPECT_EQ(twice, packet) << "one property, not two";
    }
    // Clearing takes the description it emptied with it.
    std::string cleared = rdf;
    ASSERT_TRUE(SetXmpProperty(cleared, XmpProperty::Keywords, u""));
    EXPECT_EQ(cleared.find("Description"), std::string::npos) << cleared;
    EXPECT_EQ(cleared.find("Keywords"), std::string::npos) << cleared;

    std::string packet = rdf;
    ASSERT_TRUE(SetXmpProperty(packet, XmpProperty::Title, u"T"));
    // XMP holds dc:title as a list of language alternatives, so the text sits in an item marked
    // x-default and not directly in the element.
    EXPECT_NE(packet.find("rdf:li xml:lang=\"x-default\">T</rdf:li>"), std::string::npos) << packet;
    std::string notXmp = "<a/>";
    // False reports that there was no rdf:RDF to edit, and the string must come back unchanged.
    EXPECT_FALSE(SetXmpProperty(notXmp, XmpProperty::Title, u"T"));
    EXPECT_EQ(notXmp, "<a/>");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
