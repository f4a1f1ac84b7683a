// A form of every exported kind over a hand-written file, shared by the
// export and submission tests.
#pragma once

#include <string>
#include <vector>

#include "Folvex/DAL/Actions/ActionsTesting.h"
#include "Folvex/DAL/Actions/SubmitFormAction.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

class FormExportTest : public ActionsTest
{
protected:
    // Page 1 lists, in this order: a text field with a mapping name and a
    // value full of XML specials (8); a radio group of three widgets whose
    // second is on (10, 11, 21); two check boxes of one field with two on
    // states, the first off (13, 22); a multi-select list box with two selected options
    // (14); a combo box (18); a text field without value (19); a.b.c,
    // nested three deep (24). extra is added to the trailer.
    // textExtra and emptyExtra go into the dictionaries of 8 and 19.
    Core::Ptr BuildForm(const std::string& trailerExtra = std::string(), const std::string& textExtra = std::string(),
                        const std::string& emptyExtra = std::string())
    {
        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 7 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [8 0 R 10 0 R 11 0 R 21 0 R "
                   "13 0 R 22 0 R 14 0 R 18 0 R 19 0 R 24 0 R] >>");
        pdf.Add(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
        pdf.Add(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
        pdf.Add(7, "<< /Fields [8 0 R 9 0 R 12 0 R 14 0 R 18 0 R 19 0 R 20 0 R] /DA (/Helv 0 Tf 0 g) >>");
        const std::string widget = "/Type /Annot /Subtype /Widget /Rect [0 0 10 10] /P 3 0 R ";
        pdf.Add(8, "<< " + widget + "/FT /Tx /T (name) /TM (nm) /V (A\\nB & <c>\\t\"q\") " + textExtra + ">>");
        pdf.Add(9, "<< /FT /Btn /Ff 49152 /T (radio) /V /b /Kids [10 0 R 11 0 R 21 0 R] >>");
        pdf.Add(10, "<< " + widget + "/Parent 9 0 R /AS /Off /AP << /N << /a 30 0 R /Off 30 0 R >> >> >>");
        pdf.Add(11, "<< " + widget + "/Parent 9 0 R /AS /b /AP << /N << /b 30 0 R /Off 30 0 R >> >> >>");
        pdf.Add(12, "<< /FT /Btn /T (cb) /V /Two /Kids [13 0 R 22 0 R] >>");
        pdf.Add(13, "<< " + widget + "/Parent 12 0 R /AS /Off /AP << /N << /One 30 0 R /Off 30 0 R >> >> >>");
        pdf.Add(14, "<< " + widget + "/FT /Ch /Ff 2097152 /T (lb) /Opt [(x) (y) (z)] /V [(y) (z)] >>");
        pdf.Add(18, "<< " + widget + "/FT /Ch /Ff 131072 /T (co) /Opt [[(e1) (Shown)]] /V (e1) >>");
        pdf.Add(19, "<< " + widget + "/FT /Tx /T (empty) " + emptyExtra + ">>");
        pdf.Add(20, "<< /T (a) /Kids [23 0 R] >>");
        pdf.Add(21, "<< " + widget + "/Parent 9 0 R /AS /Off /AP << /N << /c 30 0 R /Off 30 0 R >> >> >>");
        pdf.Add(22, "<< " + widget + "/Parent 12 0 R /AS /Two /AP << /N << /Two 30 0 R /Off 30 0 R >> >> >>");
        pdf.Add(23, "<< /T (b) /Parent 20 0 R /Kids [24 0 R] >>");
        pdf.Add(24, "<< " + widget + "/FT /Tx /T (c) /Parent 23 0 R /V (deep) >>");
        pdf.Add(30, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>\nstream\n\nendstream");
        pdf.StartXRef(pdf.Table("/Size 31 /Root 1 0 R " + trailerExtra));
        const std::string path = Path("form.pdf");
        WriteBytes(path, pdf.bytes);
        return OpenCore(path);
    }

    // A form field for every widget of the document's pages, in page order.
    static std::vector<FormField::Ptr> AllFields(const Core::Ptr& core)
    {
        std::vector<FormField::Ptr> fields;
        for (const ADP::Dictionary_PagePtr& page : core->m_Pages.Get())
            for (const FieldWidgetPair& pair : core->EnumTerminalFormFields(page))
                fields.push_back(FormField::Create(core, page, pair.m_Field, pair.m_Widget));
        return fields;
    }

    static SubmitFormAction MakeAction(const Core::Ptr& core, const std::wstring& url, SubmitFormAction::Format format,
                                   SubmitFormAction::HTMLSubmitMethod method, bool includeNoValue = false,
                                   bool exclFKey = false, const std::vector<FormField::Ptr>& fields = {})
    {
        return SubmitFormAction(core, url, fields, !fields.empty(), includeNoValue, format, method, false, false,
                                false, false, false, exclFKey, false);
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
