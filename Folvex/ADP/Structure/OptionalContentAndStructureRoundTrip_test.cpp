// A file made by qpdf with optional content (two groups, a membership, a
// configuration with an order, radio buttons and usage) and a small
// structure tree, whose dictionaries are read into their classes and
// written back through the COS document: qpdf must accept the result and
// see the same objects, unmodelled entries included.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Structure/Dictionary_OC_Configuration.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Group.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"
#include "Folvex/ADP/Structure/Dictionary_StructureReferences.h"
#include "Folvex/ADP/Structure/Dictionary_StructureTree.h"
#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::HaveTool;
using COS::Testing::Json;
using COS::Testing::JsonSame;
using COS::Testing::PdfBuilder;
using COS::Testing::QpdfObjects;
using COS::Testing::RunCommand;

// What a target is paired with below: the class its dictionary is read into and written back from.
typedef Testing::ClassRewrite Rewrite;
using Testing::ThroughClass;

class OptionalContentAndStructureRoundTripTest : public Testing::TypedTest
{
};

// Two files are kept apart: the source stays as qpdf wrote it, and the target starts as its copy
// and has its dictionaries replaced. Comparing them at the end shows what the classes lost or
// changed.
TEST_F(OptionalContentAndStructureRoundTripTest, DictionariesWrittenBackFromTheirClassesAreWhatQpdfReadBefore)
{
    // The tool makes the source file, so without it there is nothing to test and the case is
    // skipped instead of failing.
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";

    // L1 and M1 are looked up in the page's /Properties, which leads to the group 11 and the
    // membership 13. MCID 0 is the marked content that the structure elements refer to.
    const std::string content = "/OC /L1 BDC /P <</MCID 0>> BDC 0 0 1 rg 10 10 50 50 re f EMC EMC "
                                "/OC /M1 BDC 1 0 0 rg 100 100 50 50 re f EMC";
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties 10 0 R /StructTreeRoot 20 0 R "
               "/MarkInfo 25 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /StructParents 0 "
               "/Resources << /Properties << /L1 11 0 R /M1 13 0 R >> >> >>");
    // The length is taken from the string itself, so the content can be edited freely; the line
    // break before endstream is not part of it.
    pdf.Add(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    pdf.Add(10, "<< /OCGs [11 0 R 12 0 R] /D 14 0 R /Configs [15 0 R] /VorixPrivate 1 >>");
    // The intent is an array of two names here, a single name in object 15 and absent in object
    // 12, so each form of the entry is read and written.
    pdf.Add(11, "<< /Type /OCG /Name (Blue) /Intent [/View /Design] "
                "/Usage << /Print << /PrintState /ON >> /Zoom << /min 0 /max 8 >> "
                "/Language << /Lang (en-US) /Preferred /ON >> >> >>");
    // The bytes are UTF-16 for L and a-umlaut. PDFDocEncoding has both characters, so a shorter
    // form of this name exists than the one in the file.
    pdf.Add(12, "<< /Type /OCG /Name <FEFF004C00e4> /Vorix (kept) >>");
    // The expression nests an array in an array: group 11 on and group 12 not on. It stands beside
    // /P, and both have to come back.
    pdf.Add(13, "<< /Type /OCMD /OCGs [11 0 R 12 0 R] /P /AllOn /VE [/And 11 0 R [/Not 12 0 R]] >>");
    // The order mixes references, a label and a further nested level, and /Locked is an empty
    // array, which must not be lost as if it were absent.
    pdf.Add(14, "<< /Name (Default) /BaseState /ON /OFF [12 0 R] /Order [11 0 R [(Layers) 12 0 R [11 0 R]]] "
                "/RBGroups [[11 0 R 12 0 R]] /Locked [] /ListMode /AllPages "
                "/AS [<< /Event /Print /OCGs [11 0 R] /Category [/Print] >>] >>");
    pdf.Add(15, "<< /Name (Alternate) /Intent /Design /ON [11 0 R 12 0 R] >>");
    pdf.Add(20, "<< /Type /StructTreeRoot /K [21 0 R] /ParentTree 26 0 R /ParentTreeNextKey 1 "
                "/RoleMap << /Heading /H1 >> >>");
    pdf.Add(21, "<< /Type /StructElem /S /Document /P 20 0 R /K [22 0 R 23 0 R] >>");
    // /K is a single dictionary here, while object 21 has an array of references and object 23 an
    // array mixing a number with a dictionary.
    pdf.Add(22, "<< /Type /StructElem /S /Heading /P 21 0 R /Pg 3 0 R /K << /Type /MCR /Pg 3 0 R /MCID 0 >> "
                "/T (Title) /Lang (en) /C [/a /b] >>");
    pdf.Add(23, "<< /Type /StructElem /S /Figure /P 21 0 R /Pg 3 0 R /Alt (Square) "
                "/K [0 << /Type /OBJR /Obj 4 0 R >>] /A << /O /Layout /Placement /Block >> >>");
    pdf.Add(25, "<< /Marked true /Suspects false >>");
    // Key 0 is the page's /StructParents value, and the position in its array is the MCID, so MCID
    // 0 leads back to element 22.
    pdf.Add(26, "<< /Nums [0 [22 0 R]] >>");
    // The size is one more than the highest object number used, 26.
    pdf.StartXRef(pdf.Table("/Size 27 /Root 1 0 R"));
    const std::string built = Path("built.pdf");
    const std::string source = Path("source.pdf");
    const std::string target = Path("target.pdf");
    WriteBytes(built, pdf.bytes);
    // Object streams are turned off so that qpdf writes every object in plain form, outside any
    // compressed container.
    ASSERT_TRUE(RunCommand("qpdf --object-streams=disable '" + built + "' '" + source + "' >/dev/null 2>&1"));
    WriteBytes(target, ReadBytes(source));

    // Declared outside the block because the comparison needs the list after the document is gone.
    std::vector<COS::ObjID> rewritten;
    {
        // The block ends the document's life before the target is read again by the checks below.
        Document typed(boost::make_shared<IO::File>(COS::Testing::Wide(target), false, false),
                       COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr);
        COS::Document& cos = *typed.GetCOSDocument();
        // qpdf numbers objects its own way: find them from the catalog.
        auto read = [&](const COS::ObjectPtr& reference) { return cos.ReadIndirectObject(reference->objID); };
        // Entries built as references go through read; the arrays and the resources were built
        // direct and are used as they stand.
        const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
        const COS::ObjectPtr properties = read(catalog->dictItems.Get("OCProperties"));
        const COS::ObjectPtr groups = properties->dictItems.Get("OCGs");
        const COS::ObjectPtr pages = read(catalog->dictItems.Get("Pages"));
        const COS::ObjectPtr page = read(pages->dictItems.Get("Kids")->arrayItems[0]);
        // The membership is not listed in /OCProperties, so it is reached through the name M1 in
        // the page's resources.
        const COS::ObjectPtr propertyList = page->dictItems.Get("Resources")->dictItems.Get("Properties");
        const COS::ObjectPtr root = read(catalog->dictItems.Get("StructTreeRoot"));
        // Kept as a reference, because the targets below are given as references and not as the
        // dictionaries they lead to.
        const COS::ObjectPtr document = root->dictItems.Get("K")->arrayItems[0];
        const COS::ObjectPtr documentKids = read(document)->dictItems.Get("K");
        const std::vector<std::pair<COS::ObjectPtr, Rewrite>> targets = {
            {catalog->dictItems.Get("OCProperties"), ThroughClass<Dictionary_OC_Properties>()},
            {groups->arrayItems[0], ThroughClass<Dictionary_OC_Group>()},
            {groups->arrayItems[1], ThroughClass<Dictionary_OC_Group>()},
            {propertyList->dictItems.Get("M1"), ThroughClass<Dictionary_OC_Membership>()},
            {properties->dictItems.Get("D"), ThroughClass<Dictionary_OC_Configuration>()},
            {properties->dictItems.Get("Configs")->arrayItems[0], ThroughClass<Dictionary_OC_Configuration>()},
            {catalog->dictItems.Get("StructTreeRoot"), ThroughClass<Dictionary_StructureTreeRoot>()},
            {document, ThroughClass<Dictionary_StructureElement>()},
            {documentKids->arrayItems[0], ThroughClass<Dictionary_StructureElement>()},
            {documentKids->arrayItems[1], ThroughClass<Dictionary_StructureElement>()},
            {catalog->dictItems.Get("MarkInfo"), ThroughClass<Dictionary_MarkInformation>()},
        };
        rewritten = Testing::RewriteThroughClasses(typed, targets);
        // Finishes the target file, so it has to follow the last rewrite and come before the
        // comparison.
        ASSERT_TRUE(cos.Finalize(nullptr));
    }

    Testing::ExpectRewrittenAsSource(source, target, rewritten);
    // One for each target: the properties, two groups, a membership, two configurations, the tree
    // root, three elements and the mark information. A target passed over would show here.
    EXPECT_EQ(rewritten.size(), 11u);
    // The target began with the source's exact bytes, so a run that wrote nothing would fail here.
    EXPECT_GT(ReadBytes(target).size(), ReadBytes(source).size());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
