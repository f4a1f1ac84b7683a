// The CMaps of a document: one object per stream, name or collection,
// chains of embedded encoding CMaps linked down to a predefined one, the
// choice of the CID-to-Unicode CMap, and the soft failures, over a file of
// Type 0 fonts that qpdf rewrites and checks.
#include "Folvex/DAL/Fonts/CMaps.h"

#include <map>
#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Document.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/DAL/Fonts/CMapTesting.h"
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

std::string CMapStream(const std::string& dictionary, const std::string& text)
{
    return "<< " + dictionary + " /Length " + std::to_string(text.size()) + " >>\nstream\n" + text +
           "\nendstream";
}

std::string EncodingText(const std::string& name, const std::string& sections)
{
    return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >> def\n/CMapName /" +
           name + " def\n/CMapType 1 def\n" + sections +
           "\nendcmap CMapName currentdict /CMap defineresource pop end end";
}

const char* const c_Info = "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >>";

// Fonts are known by their BaseFont, "F" and their object number in the
// file as built (qpdf numbers the objects anew).
std::string Type0(int number, const std::string& encoding, const std::string& cidFont, const std::string& extra = "")
{
    return "<< /Type /Font /Subtype /Type0 /BaseFont /F" + std::to_string(number) + " /Encoding " + encoding +
           " /DescendantFonts [" + cidFont + "] " + extra + " >>";
}

std::string CIDFont(const std::string& registry, const std::string& ordering, const std::string& descriptor = "")
{
    return "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Test /CIDSystemInfo << /Registry (" + registry +
           ") /Ordering (" + ordering + ") /Supplement 0 >> " + descriptor + " >>";
}

class CMapsTest : public Testing::CMapTest
{
protected:
    // The fonts of the file, by object number.
    void SetUp() override
    {
        if (!COS::Testing::HaveTool("qpdf"))
            GTEST_SKIP() << "qpdf missing";
        COS::Testing::PdfBuilder pdf;
        // qpdf keeps only what the page reaches: every font is a resource.
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        std::string fonts;
        for (int number = 30; number <= 38; ++number)
            fonts += "/F" + std::to_string(number) + " " + std::to_string(number) + " 0 R ";
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << " + fonts +
                       ">> >> >>");
        // 10: encoding CMap using stream 11, which uses the predefined
        // Identity-H; 12 <-> 13 use each other.
        pdf.Add(10, CMapStream(std::string("/Type /CMap /CMapName /Test-A ") + c_Info + " /UseCMap 11 0 R",
                               EncodingText("Test-A", "1 begincodespacerange <0100> <01FF> endcodespacerange\n"
                                                      "1 begincidrange <0100> <01FF> 1000 endcidrange")));
        pdf.Add(11, CMapStream(std::string("/Type /CMap /CMapName /Test-B ") + c_Info + " /UseCMap /Identity-H",
                               EncodingText("Test-B", "1 begincidrange <0200> <02FF> 2000 endcidrange")));
        pdf.Add(12, CMapStream(std::string("/Type /CMap /CMapName /Ring-A ") + c_Info + " /UseCMap 13 0 R",
                               EncodingText("Ring-A", "1 begincidchar <01> 1 endcidchar")));
        pdf.Add(13, CMapStream(std::string("/Type /CMap /CMapName /Ring-B ") + c_Info + " /UseCMap 12 0 R",
                               EncodingText("Ring-B", "1 begincidchar <02> 2 endcidchar")));
        pdf.Add(14, CMapStream("", Testing::Wrap("1 begincodespacerange <00> <FF> endcodespacerange "
                                                 "1 beginbfrange <20> <7E> <0020> endbfrange")));
        pdf.Add(15, CMapStream("", "no CMap here at all"));
        pdf.Add(20, CIDFont("Adobe", "Japan1"));
        // Two fonts sharing one encoding stream and one ToUnicode stream.
        pdf.Add(30, Type0(30, "10 0 R", "20 0 R", "/ToUnicode 14 0 R"));
        pdf.Add(31, Type0(31, "10 0 R", "20 0 R", "/ToUnicode 14 0 R"));
        pdf.Add(32, Type0(32, "12 0 R", "20 0 R"));
        pdf.Add(33, Type0(33, "/Identity-H", CIDFont("Adobe", "", "/FontDescriptor 40 0 R"), "/ToUnicode 15 0 R"));
        pdf.Add(34, Type0(34, "/Identity-H", CIDFont("", "")));
        pdf.Add(35, Type0(35, "/Identity-H", CIDFont("Foo", "Bar", "/FontDescriptor 41 0 R")));
        pdf.Add(36, Type0(36, "/No-Such-CMap", "20 0 R"));
        pdf.Add(37, Type0(37, "/Identity-H", CIDFont("Foo", "Bar")));
        pdf.Add(38, "<< /Type /Font /Subtype /TrueType /BaseFont /F38 >>");
        const std::string metrics = "/FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 "
                                      "/CapHeight 700 /StemV 80";
        pdf.Add(40, "<< /Type /FontDescriptor /FontName /Test /Flags 4 " + metrics + " /Lang /ja >>");
        pdf.Add(41, "<< /Type /FontDescriptor /FontName /Test /Flags 4 " + metrics + " /Lang /zh-TW >>");
        pdf.StartXRef(pdf.Table("/Root 1 0 R /Size 42"));
        const std::string built = (s_Folder / "fonts-built.pdf").string();
        m_Path = (s_Folder / "fonts.pdf").string();
        std::ofstream(built, std::ios::binary) << pdf.bytes;
        // qpdf rewrites the file; --check confirms that it is sound.
        ASSERT_TRUE(COS::Testing::RunCommand("qpdf --object-streams=disable '" + built + "' '" + m_Path + "'"));
        ASSERT_TRUE(COS::Testing::RunCommand("qpdf --check '" + m_Path + "' >/dev/null"));
        m_Document = boost::make_shared<ADP::Document>(
            boost::make_shared<IO::File>(COS::Testing::Wide(m_Path), false, true), COS::SecurityHandler::Ptr(),
            ADP::DocumentOptions(), nullptr);
        const COS::Document& cos = *m_Document->GetCOSDocument();
        std::vector<COS::ObjID> ids;
        cos.GetExistingIndirectObjects(ids, 0, 0);
        for (const COS::ObjID& id : ids)
        {
            const COS::ObjectPtr object = cos.ReadIndirectObject(id);
            const COS::ConstObjectPtr name =
                object->kind == COS::Object::Type::Dictionary ? object->dictItems.Get("BaseFont") : nullptr;
            if (name && name->valueText.size() > 1 && name->valueText[0] == 'F')
                m_Fonts[std::stoi(name->valueText.substr(1))] = id;
        }
    }

    ADP::Dictionary_FontPtr Font(int number)
    {
        EXPECT_EQ(1u, m_Fonts.count(number)) << number;
        return ADP::Dictionary_Font::Create(*m_Document, boost::make_shared<COS::Object>(m_Fonts[number]), true);
    }

    template <typename Action>
    std::string LastCodeOf(Action action)
    {
        try
        {
            action();
        }
        catch (const Bastra::Errors& errors)
        {
            return LastCode(errors);
        }
        return "no failure";
    }

    static CID CIDOf(const EncodingCMap& map, const std::string& codes)
    {
        size_t size = 0;
        CID cid = 0;
        map.CharCode2CID(codes, size, cid);
        return cid;
    }

    std::string m_Path;
    boost::shared_ptr<ADP::Document> m_Document;
    std::map<int, COS::ObjID> m_Fonts;
    CMaps m_CMaps;
};

TEST_F(CMapsTest, EmbeddedEncodingChainEndsInAPredefinedCMap)
{
    const EncodingCMap::Ptr a = m_CMaps.CreateEncodingCMaps(Font(30));
    ASSERT_TRUE(a && a->m_BaseCMap && a->m_BaseCMap->m_BaseCMap);
    EXPECT_FALSE(a->m_BaseCMap->m_BaseCMap->m_BaseCMap);
    EXPECT_EQ(a->m_BaseCMap->m_BaseCMap, m_CMaps.CreateEncodingCMap("Identity-H"));
    EXPECT_EQ(1005u, CIDOf(*a, "\x01\x05"));
    EXPECT_EQ(2005u, CIDOf(*a, "\x02\x05"));
    EXPECT_EQ(0x0305u, CIDOf(*a, "\x03\x05"));
    EXPECT_EQ("Adobe", a->m_Registry);
    EXPECT_EQ("Japan1", a->m_Ordering);
    // The second font with the same stream gets the same map; no new record.
    EXPECT_EQ(3u, m_CMaps.GetEncodingCMaps().size());
    EXPECT_EQ(a, m_CMaps.CreateEncodingCMaps(Font(31)));
    EXPECT_EQ(3u, m_CMaps.GetEncodingCMaps().size());
    // The same name as a ToUnicode CMap is another object of another kind.
    m_CMaps.CreateToUnicodeCMap("Adobe-Identity-UCS2");
    EXPECT_EQ(1u, m_CMaps.GetToUnicodeCMaps().size());
}

TEST_F(CMapsTest, StreamsThatUseEachOtherEndTheWalk)
{
    const EncodingCMap::Ptr a = m_CMaps.CreateEncodingCMaps(Font(32));
    ASSERT_TRUE(a->m_BaseCMap);
    EXPECT_FALSE(a->m_BaseCMap->m_BaseCMap);
    EXPECT_EQ(1u, CIDOf(*a, "\x01"));
    EXPECT_EQ(2u, CIDOf(*a, "\x02"));
    // Starting from the other stream links nothing that would make a ring.
    const EncodingCMap::Ptr b =
        m_CMaps.CreateEncodingCMap(Font(32)->Encoding_CMap->UseCMap_Stream);
    EXPECT_EQ(b, a->m_BaseCMap);
    EXPECT_FALSE(b->m_BaseCMap);
    EXPECT_EQ(2u, m_CMaps.GetEncodingCMaps().size());
}

TEST_F(CMapsTest, ToUnicodeMapsAreSharedOrSoftlyMissing)
{
    const ToUnicodeCMap::Ptr first = m_CMaps.CreateToUnicodeCMaps(Font(30));
    ASSERT_TRUE(first);
    EXPECT_EQ(first, m_CMaps.CreateToUnicodeCMaps(Font(31)));
    EXPECT_EQ(1u, m_CMaps.GetToUnicodeCMaps().size());
    // No ToUnicode: empty, no record; one that cannot be read: empty too.
    EXPECT_FALSE(m_CMaps.CreateToUnicodeCMaps(Font(32)));
    EXPECT_FALSE(m_CMaps.CreateToUnicodeCMaps(Font(33)));
    EXPECT_EQ(1u, m_CMaps.GetToUnicodeCMaps().size());
    EXPECT_EQ(Code(ERR_WRONG_PARAM), LastCodeOf([&] { m_CMaps.CreateToUnicodeCMaps(ADP::Dictionary_FontPtr()); }));
}

TEST_F(CMapsTest, CIDToUnicodeComesFromFontLanguageOrEncoding)
{
    const EncodingCMap::Ptr identity = m_CMaps.CreateEncodingCMaps(Font(34));
    EXPECT_EQ(identity, m_CMaps.CreateEncodingCMap("Identity-H"));
    struct Row
    {
        int font;
        const char* registry;
        const char* ordering;
    };
    // The CIDFont's collection; Adobe with no ordering and Lang ja; empty
    // strings; an unknown collection with a language outside the table; an
    // unknown collection: the Identity collection of the encoding.
    for (const Row& row : {Row{30, "Adobe", "Japan1"}, Row{33, "Adobe", "Japan1"}, Row{34, "Adobe", "Identity"},
                           Row{35, "Adobe", "Identity"}, Row{37, "Adobe", "Identity"}})
    {
        SCOPED_TRACE(row.font);
        const CIDToUnicodeCMap::Ptr map = m_CMaps.CreateCIDToUnicodeCMaps(Font(row.font), identity);
        ASSERT_TRUE(map);
        EXPECT_EQ(map, m_CMaps.CreateCIDToUnicodeCMap(row.registry, row.ordering));
    }
    EXPECT_EQ(2u, m_CMaps.GetCIDToUnicodeCMaps().size());
    // No source names a collection with a predefined CMap: empty, nothing kept.
    auto foreign = boost::make_shared<EncodingCMap>();
    foreign->m_Registry = "Foo";
    foreign->m_Ordering = "Bar";
    EXPECT_FALSE(m_CMaps.CreateCIDToUnicodeCMaps(Font(37), foreign));
    EXPECT_EQ(2u, m_CMaps.GetCIDToUnicodeCMaps().size());
    // A collection whose name would lead out of the CMaps folder is refused
    // as a wrong argument when asked for, and has no map for a font.
    for (const char* registry : {"../CMaps/Adobe", "/etc/passwd", "a/../.."})
    {
        SCOPED_TRACE(registry);
        EXPECT_EQ(Code(ERR_WRONG_PARAM), LastCodeOf([&] { m_CMaps.CreateCIDToUnicodeCMap(registry, "Japan1"); }));
        foreign->m_Registry = registry;
        foreign->m_Ordering = "Japan1";
        EXPECT_FALSE(m_CMaps.CreateCIDToUnicodeCMaps(Font(37), foreign));
    }
    EXPECT_EQ(2u, m_CMaps.GetCIDToUnicodeCMaps().size());
}

TEST_F(CMapsTest, RefusalsAndFailuresPassOn)
{
    const EncodingCMap::Ptr identity = m_CMaps.CreateEncodingCMap("Identity-H");
    EXPECT_EQ(Code(ERR_WRONG_PARAM), LastCodeOf([&] { m_CMaps.CreateEncodingCMaps(Font(38)); }));
    EXPECT_EQ(Code(ERR_WRONG_PARAM), LastCodeOf([&] { m_CMaps.CreateCIDToUnicodeCMaps(Font(38), identity); }));
    EXPECT_EQ(Code(ERR_WRONG_PARAM), LastCodeOf([&] { m_CMaps.CreateCIDToUnicodeCMaps(Font(30), nullptr); }));
    EXPECT_EQ(Code(ERR_WRONG_PARAM), LastCodeOf([&] { m_CMaps.CreateEncodingCMap(std::string()); }));
    EXPECT_EQ(Code(ERR_WRONG_PARAM), LastCodeOf([&] { m_CMaps.CreateCIDToUnicodeCMap("Adobe", ""); }));
    EXPECT_EQ(Code(ERR_OBJECT_NOT_FOUND), LastCodeOf([&] { m_CMaps.CreateEncodingCMaps(Font(36)); }));
    EXPECT_EQ(Code(ERR_WRONG_PARAM), LastCodeOf([&] { m_CMaps.CreateEncodingCMap("../CMaps/Identity-H"); }));
    EXPECT_EQ(1u, m_CMaps.GetEncodingCMaps().size());
    // An encoding CMap that names no collection leaves nothing to fall back on.
    EXPECT_EQ(Code(ERR_WRONG_PARAM),
              LastCodeOf([&] { m_CMaps.CreateCIDToUnicodeCMaps(Font(37), boost::make_shared<EncodingCMap>()); }));
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
