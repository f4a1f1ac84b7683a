// Form data export: the entries of every field kind, XFDF checked by
// xmllint and read back through XPath, HTML pairs, and FDF read back by our
// FDF store.
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Store/Forms.h"
#include "Folvex/COS/TextString.h"
#include "Folvex/DAL/Forms/FormExportTesting.h"
#include "Folvex/DAL/Forms/FormExportText.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using Testing::CodeOf;
using Testing::Failure;
typedef SubmitFormAction SF;
typedef std::vector<std::pair<std::wstring, std::wstring>> Pairs;

class DalFormExportTest : public Testing::FormExportTest
{
};

TEST_F(DalFormExportTest, HTMLPairsGiveOneEntryPerFieldAndOnePairPerValue)
{
    const Core::Ptr core = BuildForm();
    const Pairs expected{
        {L"nm", L"A\nB & <c>\t\"q\""}, {L"radio", L"b"}, {L"cb", L"Off"}, {L"lb[]", L"y"},
        {L"lb[]", L"z"}, {L"co", L"e1"}, {L"a.b.c", L"deep"},
    };
    Pairs pairs{{L"old", L"x"}};
    MakeAction(core, L"http://h/", SF::HTML, SF::POST).WriteHTMLPairs(AllFields(core), pairs);
    EXPECT_EQ(pairs, expected);
    // Without a value a field is written only with include-no-value-fields.
    MakeAction(core, L"http://h/", SF::HTML, SF::POST, true).WriteHTMLPairs(AllFields(core), pairs);
    Pairs withEmpty = expected;
    withEmpty.insert(withEmpty.begin() + 6, {L"empty", L""});
    EXPECT_EQ(pairs, withEmpty);
}

// Values come from the field classes: a field holding only its default
// is sent with it, a radio group whose widgets lack /AS is judged by its
// /V, choices go out as the export values of the options selected (a list
// box's in option order), and a combo box whose /V is a list of two holds
// no value. A combo box /V that names no option of a field that cannot be
// edited has no selection.
TEST_F(DalFormExportTest, ValuesAreTheFieldClassesOwnDefaultsIncluded)
{
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 7 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [10 0 R 11 0 R 12 0 R 14 0 R 15 0 R "
               "16 0 R] >>");
    pdf.Add(7, "<< /Fields [10 0 R 11 0 R 12 0 R 13 0 R 16 0 R] /DA (/Helv 0 Tf 0 g) >>");
    const std::string widget = "/Type /Annot /Subtype /Widget /Rect [0 0 10 10] /P 3 0 R ";
    pdf.Add(10, "<< " + widget + "/FT /Tx /T (t) /DV (dflt) >>");
    pdf.Add(11, "<< " + widget + "/FT /Ch /Ff 131072 /T (c) /Opt [[(e1) (One)] [(e2) (Two)]] /DV (e2) >>");
    pdf.Add(12, "<< " + widget + "/FT /Ch /Ff 2097152 /T (l) /Opt [[(ex) (X)] [(ey) (Y)] [(ez) (Z)]] /DV [(ez) (ey)] >>");
    pdf.Add(13, "<< /FT /Btn /Ff 49152 /T (r) /V /b /Kids [14 0 R 15 0 R] >>");
    pdf.Add(14, "<< " + widget + "/Parent 13 0 R /AP << /N << /a 30 0 R /Off 30 0 R >> >> >>");
    pdf.Add(15, "<< " + widget + "/Parent 13 0 R /AP << /N << /b 30 0 R /Off 30 0 R >> >> >>");
    pdf.Add(16, "<< " + widget + "/FT /Ch /Ff 131072 /T (two) /Opt [(p) (q)] /V [(p) (q)] >>");
    pdf.Add(30, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>\nstream\n\nendstream");
    pdf.StartXRef(pdf.Table("/Size 31 /Root 1 0 R"));
    const std::string path = Path("defaults.pdf");
    WriteBytes(path, pdf.bytes);
    const Core::Ptr core = OpenCore(path);
    Pairs pairs;
    MakeAction(core, L"http://h/", SF::HTML, SF::POST).WriteHTMLPairs(AllFields(core), pairs);
    const Pairs expected{{L"t", L"dflt"}, {L"c", L"e2"}, {L"l[]", L"ey"}, {L"l[]", L"ez"}, {L"r", L"b"}};
    EXPECT_EQ(pairs, expected);

    // A failure leaves the pairs and the text as they were, or empty.
    Handle<ADP::Dictionary_InteractiveForm_Field>(core, 11)->valueText = ADP::TextStringPtr(new ADP::TextString());
    Handle<ADP::Dictionary_InteractiveForm_Field>(core, 11)->valueText->value = u"Two";
    EXPECT_EQ(Failure([&] { MakeAction(core, L"http://h/", SF::HTML, SF::POST).WriteHTMLPairs(AllFields(core), pairs); })
                  .first,
              CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(pairs, expected);
    std::string xfdf = "old";
    EXPECT_EQ(Failure([&] { MakeAction(core, L"http://h/", SF::XFDF, SF::POST).WriteXFDFObject("x.pdf", AllFields(core), xfdf); })
                  .first,
              CodeOf(ERR_INCONSISTENCY));
    EXPECT_TRUE(xfdf.empty());
}

TEST_F(DalFormExportTest, XFDFIsWellFormedAndReadsBackTheValues)
{
    if (!HaveTool("xmllint"))
        GTEST_SKIP() << "needs xmllint";
    const Core::Ptr core = BuildForm();
    std::string xfdf = "old";
    MakeAction(core, L"http://h/", SF::XFDF, SF::POST)
        .WriteXFDFObject("file:///home/me/secret%20folder/my%20form.pdf", AllFields(core), xfdf);
    const std::string path = Path("out.xfdf");
    WriteBytes(path, xfdf);
    EXPECT_EQ(CommandOutput("xmllint --noout '" + path + "' 2>&1 && echo ok"), "ok\n") << xfdf;
    // The text of an XPath expression, without the line feed xmllint adds.
    const auto value = [&](const std::string& xpath) {
        const std::string text = CommandOutput("xmllint --xpath 'string(" + xpath + ")' '" + path + "' 2>/dev/null");
        return text.empty() ? text : text.substr(0, text.size() - 1);
    };
    // The value with a line feed, a tab, quotes and markup comes back as it
    // was; the control byte XML cannot carry is left out.
    EXPECT_EQ(value("//*[local-name()=\"field\"][@name=\"nm\"]/*[local-name()=\"value\"]"), "A\nB & <c>\t\"q\"");
    // One field with several values, never a field named "lb[]".
    EXPECT_EQ(value("count(//*[local-name()=\"field\"][@name=\"lb\"]/*[local-name()=\"value\"])"), "2");
    EXPECT_EQ(value("//*[local-name()=\"field\"][@name=\"lb\"]/*[local-name()=\"value\"][2]"), "z");
    EXPECT_EQ(value("count(//*[local-name()=\"field\"])"), "6");
    // Only the file name goes out, never the folder it lies in, with the
    // URI's own escapes.
    EXPECT_EQ(value("//*[local-name()=\"f\"]/@href"), "my%20form.pdf");
    EXPECT_EQ(xfdf.find("secret"), std::string::npos);
    EXPECT_EQ(xfdf.find("<ids"), std::string::npos); // the file has no /ID
    EXPECT_EQ(xfdf.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xfdf ", 0), 0u);

    MakeAction(core, L"http://h/", SF::XFDF, SF::POST, false, true).WriteXFDFObject("x.pdf", AllFields(core), xfdf);
    EXPECT_EQ(xfdf.find("<f "), std::string::npos);
}

TEST_F(DalFormExportTest, XFDFWritesTheFileIdentifiersInHex)
{
    const Core::Ptr core = BuildForm("/ID [<01ab> <ff00>]");
    std::string xfdf;
    MakeAction(core, L"http://h/", SF::XFDF, SF::POST).WriteXFDFObject("x.pdf", AllFields(core), xfdf);
    // The identifiers line has no indentation.
    EXPECT_NE(xfdf.find("\n<ids original=\"01ab\" modified=\"ff00\"/>\n"), std::string::npos) << xfdf;
    EXPECT_EQ(ToHEXString(std::string("\x01\xab", 2)), "01ab");
    EXPECT_EQ(ToHEXString(""), "");
}

TEST_F(DalFormExportTest, XMLFriendlyTextKeepsCharactersAndEscapesMarkup)
{
    const std::vector<std::pair<std::string, std::string>> rows{
        {"a\nb", "a&#xA;b"},
        {"a&b", "a&amp;b"},
        {"\t", "&#x9;"},
        {"\r", "&#xD;"},
        {"<\">", "&lt;&quot;&gt;"},
        {"back\\slash", "back\\slash"},
        {std::string("\x01\x1f\x7f", 3), "&#x7F;"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
        {"&#xA;", "&amp;#xA;"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ToXMLFriendlyString(row.first), row.second) << row.first;
}

// The FDF of the form, read back by our FDF store: the hierarchy rebuilt
// from the roots, mapping names, inherited values and button values as
// names (as the form holds them, so that importing sets the buttons).
TEST_F(DalFormExportTest, FDFReadsBackThroughTheStore)
{
    const Core::Ptr core = BuildForm("/ID [<01ab> <ff00>]");
    std::string fdf;
    MakeAction(core, L"http://h/", SF::FDF, SF::POST)
        .WriteFDFObject("file:///home/me/secret/form.pdf", AllFields(core), fdf);
    ASSERT_EQ(fdf.rfind("%FDF-1.2", 0), 0u);
    COS::Forms store(boost::make_shared<IO::ConstStringBuffer>(fdf), true, nullptr);
    const COS::ObjectPtr catalog = store.ReadIndirectObject(store.GetCatalogObjID());
    const COS::ConstObjectPtr dictionary = catalog->dictItems.Get("FDF");
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(dictionary->dictItems.Get("F")->valueText, "form.pdf");
    const COS::ConstObjectPtr ids = dictionary->dictItems.Get("ID");
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->arrayItems[0]->valueText, "\x01\xab");
    // name -> (kind of /V, its text); kids are followed.
    std::map<std::string, std::pair<COS::Object::Type, std::string>> values;
    std::function<void(const COS::ConstObjectPtr&, const std::string&)> walk = [&](const COS::ConstObjectPtr& ref,
                                                                                   const std::string& prefix) {
        ASSERT_EQ(ref->kind, COS::Object::Type::Reference);
        const COS::ObjectPtr array = store.ReadIndirectObject(ref->objID);
        for (std::size_t i = 0; i < array->arrayItems.Size(); ++i) {
            const COS::ConstObjectPtr item = array->arrayItems[i];
            std::u16string t;
            COS::TextStringDecode(item->dictItems.Get("T")->valueText, t, true);
            const std::string name = prefix + std::string(t.begin(), t.end());
            if (const COS::ConstObjectPtr kids = item->dictItems.Get("Kids")) {
                walk(kids, name + ".");
                continue;
            }
            const COS::ConstObjectPtr v = item->dictItems.Get("V");
            if (!v) {
                values[name] = {COS::Object::Type::Null, ""};
            } else if (v->kind == COS::Object::Type::Array) {
                std::string joined;
                for (std::size_t j = 0; j < v->arrayItems.Size(); ++j)
                    joined += v->arrayItems[j]->valueText + ";";
                values[name] = {v->kind, joined};
            } else {
                values[name] = {v->kind, v->valueText};
            }
        }
    };
    walk(dictionary->dictItems.Get("Fields"), "");
    typedef COS::Object::Type T;
    const std::map<std::string, std::pair<COS::Object::Type, std::string>> expected{
        {"nm", {T::String, "A\nB & <c>\t\"q\""}},
        {"radio", {T::Name, "b"}},
        {"cb", {T::Name, "Two"}},
        {"lb", {T::Array, "y;z;"}},
        {"co", {T::String, "e1"}},
        {"a.b.c", {T::String, "deep"}},
    };
    EXPECT_EQ(values, expected);
    EXPECT_EQ(fdf.find("secret"), std::string::npos);
}

TEST_F(DalFormExportTest, FDFRefusalsAndOptions)
{
    const Core::Ptr core = BuildForm();
    std::string fdf;
    const SubmitFormAction embed(core, L"http://h/", {}, false, false, SF::FDF, SF::POST, false, false, false, false,
                                 false, false, true);
    EXPECT_EQ(Failure([&] { embed.WriteFDFObject("x.pdf", AllFields(core), fdf); }).first,
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_TRUE(fdf.empty());
    std::string used = "x";
    EXPECT_EQ(Failure([&] { MakeAction(core, L"http://h/", SF::FDF, SF::POST).WriteFDFObject("x.pdf", AllFields(core), used); })
                  .first,
              CodeOf(ERR_WRONG_PARAM));
    // Exclude F key and no identifiers: neither /F nor /ID. Only the field
    // without a value selected: no /Fields, unless include-no-value-fields.
    const std::vector<FormField::Ptr> all = AllFields(core);
    const std::vector<FormField::Ptr> empty{all[8]};
    for (const bool includeNoValue : {false, true}) {
        fdf.clear();
        MakeAction(core, L"http://h/", SF::FDF, SF::POST, includeNoValue, true).WriteFDFObject("x.pdf", empty, fdf);
        COS::Forms store(boost::make_shared<IO::ConstStringBuffer>(fdf), true, nullptr);
        const COS::ConstObjectPtr dictionary = store.ReadIndirectObject(store.GetCatalogObjID())->dictItems.Get("FDF");
        EXPECT_FALSE(dictionary->dictItems.Get("F"));
        EXPECT_FALSE(dictionary->dictItems.Get("ID"));
        EXPECT_EQ(static_cast<bool>(dictionary->dictItems.Get("Fields")), includeNoValue);
    }
}

// A field tree whose /Kids loop back to an ancestor fails instead of
// recursing without end.
TEST_F(DalFormExportTest, FDFRefusesAKidsLoop)
{
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 7 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [10 0 R] >>");
    pdf.Add(7, "<< /Fields [8 0 R] >>");
    pdf.Add(8, "<< /FT /Tx /T (a) /Kids [9 0 R] >>");
    pdf.Add(9, "<< /T (b) /Parent 8 0 R /Kids [10 0 R 8 0 R] >>");
    pdf.Add(10, "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /FT /Tx /T (c) /Parent 9 0 R /V (v) >>");
    pdf.StartXRef(pdf.Table("/Size 11 /Root 1 0 R"));
    const std::string path = Path("loop.pdf");
    WriteBytes(path, pdf.bytes);
    const Core::Ptr core = OpenCore(path);
    const FormField::Ptr field =
        FormField::Create(core, core->m_Pages[0], Handle<ADP::Dictionary_InteractiveForm_Field>(core, 10),
                          Handle<ADP::Dictionary_InteractiveForm_Field>(core, 10));
    std::string fdf;
    EXPECT_EQ(Failure([&] { MakeAction(core, L"http://h/", SF::FDF, SF::POST).WriteFDFObject("x.pdf", {field}, fdf); })
                  .first,
              CodeOf(ERR_PDF_STRUCTURE));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
