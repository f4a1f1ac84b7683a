// Hostile files that use one object as two classes (a page tree node as a
// page's /Annots array, a page as an annotation, a form field or a hide
// target): each call a user makes on such a document ends in a clear error
// list (damaged structure), passes the entry over, or (an action) is carried
// as one of no known kind; none lets a bare std::bad_cast escape.
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Actions/HideAction.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Forms/TextField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::PdfBuilder;

const RectAltUS c_Rect(10, 10, 60, 40);

// What a call did: "" when it returned, the last record's code of the
// error list it threw, or "bad_cast" for a class mismatch that is no error
// list (the fault this file guards against).
std::string Outcome(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Bastra::Errors& errors) {
        return COS::Testing::LastCode(errors);
    } catch (const std::bad_cast&) {
        return "bad_cast";
    }
    return std::string();
}

class ObjectsOfAnotherClassTest : public Testing::AnnotationsTest
{
protected:
    // Catalog 1 with a form whose /Fields are fields, pages 2, page 3 with
    // /Annots annots, a square annotation 4, a text field 5 that is its own
    // widget, and hide action 6 whose /T is hideTarget.
    Core::Ptr Hostile(const std::string& annots, const std::string& fields, const std::string& hideTarget)
    {
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields " + fields + " >> >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots " + annots + " >>");
        pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /P 3 0 R /NM (square) >>");
        pdf.Add(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [20 20 80 40] /P 3 0 R >>");
        pdf.Add(6, "<< /Type /Action /S /Hide /T " + hideTarget + " >>");
        return CoreOf(pdf);
    }

    // The page through the page tree, which loads object 2 as a tree node
    // and 3 as a page before anything reads them as another class.
    static Page PageOfTree(const Core::Ptr& core) { return Page(core, core->m_Pages.Get().at(0)); }

    // Hide action 6, whose target the document holds as another class, is
    // carried as an action of no known kind (with a warning), as every
    // action its class refuses is, instead of failing its holder.
    static void ExpectCarried(const Core::Ptr& core)
    {
        const Action::Ptr action = Action::Create(Handle<ADP::Dictionary_Action>(core, 6), core);
        ASSERT_TRUE(action);
        EXPECT_FALSE(boost::dynamic_pointer_cast<HideAction>(action));
    }
};

TEST_F(ObjectsOfAnotherClassTest, EveryUserCallEndsInAnErrorOrSkipsTheEntry)
{
    const std::string structure = CodeOf(ERR_PDF_STRUCTURE);
    struct Row
    {
        const char* what;
        std::string annots, fields, hideTarget;
        std::function<void(const Core::Ptr&, Page&)> call;
        // The outcome wanted: "" (the entry passed over) or an error code.
        std::string expected;
    };
    // /Annots naming the page tree node; a list naming the page itself
    // among good entries; a form and hide targets naming the page.
    const std::string treeAsAnnots = "2 0 R", pageAmongAnnots = "[3 0 R 4 0 R 5 0 R]";
    const std::vector<Row> rows = {
        {"root annotations of /Annots held as a tree node", treeAsAnnots, "[5 0 R]", "4 0 R",
         [](const Core::Ptr&, Page& page) { page.GetRootAnnotations(); }, structure},
        {"form fields of /Annots held as a tree node", treeAsAnnots, "[5 0 R]", "4 0 R",
         [](const Core::Ptr&, Page& page) { page.GetFormFields(); }, structure},
        {"number of form fields of /Annots held as a tree node", treeAsAnnots, "[5 0 R]", "4 0 R",
         [](const Core::Ptr&, Page& page) { page.GetFormFieldsNum(); }, structure},
        {"form field name on /Annots held as a tree node", treeAsAnnots, "[5 0 R]", "4 0 R",
         [](const Core::Ptr&, Page& page) { page.FormFieldNameExists(u"name"); }, structure},
        {"removing a form field of /Annots held as a tree node", treeAsAnnots, "[5 0 R]", "4 0 R",
         [](const Core::Ptr&, Page& page) { page.RemoveFormField(0); }, structure},
        {"a named annotation added to /Annots held as a tree node", treeAsAnnots, "[5 0 R]", "4 0 R",
         [](const Core::Ptr&, Page& page) { page.AddRootSquare(c_Rect, L"new"); }, structure},
        {"a text field added to /Annots held as a tree node", treeAsAnnots, "[5 0 R]", "4 0 R",
         [](const Core::Ptr&, Page& page) { page.AddText(u"other", c_Rect); }, structure},
        {"widgets of /Annots held as a tree node", treeAsAnnots, "[5 0 R]", "4 0 R",
         [](const Core::Ptr& core, Page& page) { core->EnumTerminalFormFields(page.GetPageADP()); }, structure},
        {"hide action on a page whose /Annots is held as a tree node", treeAsAnnots, "[5 0 R]", "4 0 R",
         [](const Core::Ptr& core, Page&) { ExpectCarried(core); }, ""},
        // The page among its own annotations is passed over by the listings
        // (the widget is no root annotation).
        {"root annotations listing the page itself", pageAmongAnnots, "[5 0 R]", "4 0 R",
         [](const Core::Ptr&, Page& page) {
             const std::vector<Annotation::Ptr> roots = page.GetRootAnnotations();
             ASSERT_EQ(roots.size(), 1u);
             EXPECT_EQ(roots[0]->GetAnnotationADP().GetObjID().number, 4u);
         },
         ""},
        {"form fields of a list naming the page itself", pageAmongAnnots, "[5 0 R]", "4 0 R",
         [](const Core::Ptr&, Page& page) { EXPECT_EQ(page.GetFormFields().size(), 1u); }, ""},
        {"a named annotation added beside the page itself", pageAmongAnnots, "[5 0 R]", "4 0 R",
         [](const Core::Ptr&, Page& page) {
             EXPECT_EQ(Outcome([&] { page.AddRootSquare(c_Rect, L"square"); }), CodeOf(ERR_WRONG_PARAM));
             page.AddRootSquare(c_Rect, L"new");
         },
         ""},
        {"a text field added beside the page itself", pageAmongAnnots, "[5 0 R]", "4 0 R",
         [](const Core::Ptr&, Page& page) { page.AddText(u"other", c_Rect); }, ""},
        // Fields and hide targets naming the page. The form's walk reads the
        // page as a field before the page is read: the page is then held as
        // a field, and what needs it as a page fails.
        {"a form whose field is the page", "[4 0 R 5 0 R]", "[3 0 R]", "4 0 R",
         [](const Core::Ptr&, Page& page) { page.GetFormFields(); }, structure},
        {"a form whose field is the page, walked whole", "[4 0 R 5 0 R]", "[3 0 R]", "4 0 R",
         [](const Core::Ptr& core, Page&) {
             std::vector<std::pair<ADP::Dictionary_InteractiveForm_FieldPtr, FormFieldDicType>> fields;
             core->EnumTerminalFormFields(fields);
         },
         structure},
        {"hide action whose target is the page", "[3 0 R 4 0 R 5 0 R]", "[5 0 R]", "3 0 R",
         [](const Core::Ptr& core, Page&) { ExpectCarried(core); }, ""},
        {"hide action whose targets list the page", "[3 0 R 4 0 R 5 0 R]", "[5 0 R]", "[4 0 R 3 0 R]",
         [](const Core::Ptr& core, Page&) { ExpectCarried(core); }, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Core::Ptr core = Hostile(row.annots, row.fields, row.hideTarget);
        Page page = PageOfTree(core);
        EXPECT_EQ(Outcome([&] { row.call(core, page); }), row.expected);
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
