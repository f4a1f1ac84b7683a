/*
 * Checks the 3D and trap-network annotation kinds side by side, since both add little more than a
 * subtype check to the annotation base. One test wraps annotations read from a file and expects
 * their objects to come out of a full rewrite unchanged; the other creates new ones and expects
 * base entries and nothing else. Saved files are read back with the qpdf command, which must be
 * installed for the tests to pass.
 */
#include "Folvex/DAL/Annotations/ThreeD.h"

#include <set>

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/NewAnnotation.h"
#include "Folvex/DAL/Annotations/TrapNet.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

class ThreeDAndTrapNetTest : public Testing::AnnotationsTest
{
protected:
    // 4 a 3D annotation with its stream 6, view and activation; 5 a trap
    // network with its entries.
    Core::Ptr Kinds()
    {
        PdfBuilder pdf;
        AddPage(pdf, "4 0 R 5 0 R");
        pdf.Add(4, "<< /Type /Annot /Subtype /3D /Rect [10 10 110 110] /NM (model) /3DD 6 0 R "
                   "/3DV << /Type /3DView /XN (Front) /MS /M /C2W [1 0 0 0 1 0 0 0 1 0 0 0] >> "
                   "/3DA << /A /PO /D /PC >> /3DI true >>");
        pdf.Add(5, "<< /Type /Annot /Subtype /TrapNet /Rect [0 0 612 792] /F 6 /LastModified (D:20240101120000Z) "
                   "/Version [7 0 R] /AnnotStates [/N] /FontFauxing [] >>");
        pdf.Add(6, "<< /Type /3D /Subtype /U3D /Length 4 >>\nstream\nU3D!\nendstream");
        // The empty stream that /Version of the trap network refers to, so that the reference
        // leads to an object.
        pdf.Add(7, "<< /Length 0 >>\nstream\n\nendstream");
        return CoreOf(pdf);
    }
};

TEST_F(ThreeDAndTrapNetTest, WrappedFromAFileAndSavedUnchanged)
{
    const Core::Ptr core = Kinds();
    const Annotation::Ptr model = Annot(core, 4);
    const Annotation::Ptr trap = Annot(core, 5);
    // Annot hands back the base type, so the cast shows that the subtype in the file picked the
    // class.
    EXPECT_NE(dynamic_cast<ThreeD*>(model.get()), nullptr);
    EXPECT_NE(dynamic_cast<TrapNet*>(trap.get()), nullptr);
    EXPECT_FALSE(model->IsMarkupAnnotation());
    EXPECT_TRUE(model->IsRoot());
    EXPECT_EQ(model->GetRect(), RectAltUS(10, 10, 110, 110));

    // The other kind's class refuses, with the subtype number.
    const auto refusal = [&](const std::function<void()>& call) {
        // Gives the error code, a space and the first data text, or an empty string when nothing
        // was thrown. The text is narrowed character by character, which is enough for the digits
        // expected here.
        try {
            call();
        } catch (const Bastra::Errors& errors) {
            std::string data;
            for (const wchar_t c : errors.back().data.front())
                data += static_cast<char>(c);
            return errors.back().code + " " + data;
        }
        return std::string();
    };
    // The number is the subtype found, not the one wanted: 21 for the trap network handed to
    // ThreeD, 23 for the 3D annotation handed to TrapNet.
    EXPECT_EQ(refusal([&] { ThreeD(Handle<ADP::Dictionary_Annotation>(core, 5), PageOf(core), core); }),
              CodeOf(ERR_WRONG_PARAM) + " 21");
    EXPECT_EQ(refusal([&] { TrapNet(Handle<ADP::Dictionary_Annotation>(core, 4), PageOf(core), core); }),
              CodeOf(ERR_WRONG_PARAM) + " 23");

    // Read, wrapped and saved in a full rewrite: every object as it was (the
    // rewrite may compress a stream, so its data is compared decoded).
    core->m_Document.Rebuild();
    const std::string path = SaveCopy(core, "kinds.pdf");
    EXPECT_TRUE(COS::Testing::RunCommand("qpdf --check '" + path + "' >/dev/null 2>&1"));
    const auto before = COS::Testing::QpdfObjects(Path("built.pdf"));
    const auto after = COS::Testing::QpdfObjects(path);
    for (const COS::ObjNo n : {4u, 5u, 6u, 7u})
        EXPECT_TRUE(
            COS::Testing::JsonSame(before.at(COS::ObjID(n, 0)), after.at(COS::ObjID(n, 0)), {"/Filter", "/Length"}))
            << n;
    EXPECT_EQ(COS::Testing::CommandOutput("qpdf --show-object=6 --filtered-stream-data '" + path + "'"), "U3D!");
}

TEST_F(ThreeDAndTrapNetTest, NewOnesHoldTheBaseEntriesAlone)
{
    const Core::Ptr core = Kinds();
    const ThreeD::Ptr model =
        AddNewAnnotation<ThreeD>(core, PageOf(core), RectAltUS(0, 0, 100, 100), std::wstring(L"cube"));
    const TrapNet::Ptr trap = AddNewAnnotation<TrapNet>(core, PageOf(core), RectAltUS(0, 0, 612, 792), std::wstring());
    // A name taken already, or a flat rectangle: nothing stays on the page.
    EXPECT_EQ(FailureCode([&] {
                  // Object 4 from the file already bears the name "model".
                  AddNewAnnotation<ThreeD>(core, PageOf(core), RectAltUS(0, 0, 1, 1), std::wstring(L"model"));
              }),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] {
                  AddNewAnnotation<TrapNet>(core, PageOf(core), RectAltUS(0, 0, 0, 1), std::wstring(L"x"));
              }),
              CodeOf(ERR_WRONG_PARAM));
    // Two annotations from the file and two new ones; a refused one left behind would raise the
    // count.
    EXPECT_EQ(AnnotsOf(core).size(), 4u);

    const std::string path = SaveCopy(core, "new-kinds.pdf");
    EXPECT_TRUE(COS::Testing::RunCommand("qpdf --check '" + path + "' >/dev/null 2>&1"));
    const auto objects = COS::Testing::QpdfObjects(path);
    // New annotations come after those of the file, so entries 2 and 3 are the cube and the trap
    // network.
    const std::vector<COS::ObjNo> numbers = AnnotsOf(core);
    struct Row
    {
        COS::ObjNo number;
        std::string subtype;
    };
    for (const Row& row : {Row{numbers[2], "/3D"}, Row{numbers[3], "/TrapNet"}}) {
        const COS::Testing::Json& saved = objects.at(COS::ObjID(row.number, 0));
        std::set<std::string> keys;
        for (const auto& member : saved.members)
            keys.insert(member.first);
        // Comparing whole sets makes an extra key fail as well as a missing one.
        EXPECT_EQ(keys, std::set<std::string>({"/Type", "/Subtype", "/Rect", "/NM", "/M", "/C"})) << row.subtype;
        EXPECT_EQ(saved.Get("/Subtype")->text, row.subtype);
        EXPECT_EQ(saved.Get("/C")->items.size(), 3u);
    }
    EXPECT_EQ(objects.at(COS::ObjID(numbers[2], 0)).Get("/NM")->text, "u:cube");
    // An empty name becomes a random version-4 UUID.
    const std::string uuid = objects.at(COS::ObjID(numbers[3], 0)).Get("/NM")->text;
    // The JSON puts "u:" before the text; a UUID has 32 hexadecimal digits and 4 hyphens, 36
    // characters.
    EXPECT_EQ(uuid.size(), std::string("u:").size() + 36) << uuid;
    // The version digit stands at index 14 of the UUID, after 8 + 1 + 4 + 1 characters; the 2
    // skips "u:".
    EXPECT_EQ(uuid.substr(2 + 14, 1), "4") << uuid;

    // Nothing to draw without an appearance.
    std::vector<std::uint8_t> pixels(20 * 20 * 3, 7);
    model->Render(Annotation::Normal, pixels.data(), 20, 20, ColorSpace::SRGB, {}, false, 0, RectAltUS(0, 0, 100, 100),
                  RectAltUS(0, 0, 100, 100), Bastra::RightAnglesDegs(0, true));
    for (const std::uint8_t value : pixels)
        ASSERT_EQ(value, 255);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
