// The signature field: creation, its appearance stream, signing, the
// status of its signature and the reset.
#include "Folvex/DAL/Forms/SignatureField.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Folvex/ADP/Annotations/Dictionary_AppearanceCharacteristics.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Forms/Dictionary_Signature.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/ButtonField.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Forms/FieldContentText.h"
#include "Folvex/DAL/Forms/FieldFrameOps.h"
#include "Folvex/DAL/Forms/FieldStreamSupport.h"
#include "Folvex/DAL/Forms/FieldValueChain.h"
#include "Folvex/DAL/Images/Image.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;
typedef ADP::Stream_XObject_FormPtr FormPtr;

// Any /V counts, of whatever kind and whether its class took it or kept it
// as found: signing never replaces a value.
bool HoldsAnyValue(const FieldDict& d)
{
    return !d.valueSignature.IsEmpty() || !d.valueName.IsEmpty() || !d.valueText.IsEmpty() ||
           !d.valueTexts.IsEmpty() || d.keptEntries.Get("V");
}

} // namespace

Signature::Signature(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::u16string& name, const RectAltUS& rect)
    : FormField(TypeSignature, core, page)
{
    if (name.find(u'.') != std::u16string::npos)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckFiniteRect(rect);
    if (std::get<1>(GetStdFontSpecByType(StandardFont_Helvetica)).empty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    PrepareForm();
    const ADP::Dictionary_InteractiveFormPtr form = Form();
    if ((form->sigFlags & 1) == 0) {
        if (!MarkModified(form))
            MarkModified(core->m_Catalog);
        form->sigFlags |= 1;
    }
    FieldPtr field(new FieldDict());
    core->m_Document.AddNewObject(field);
    m_Field = field;
    m_Widget = field;
    field->fieldType = FieldDict::FT::Signature;
    ADP::TextStringPtr text(new ADP::TextString());
    text->value = name;
    field->partialName = text;
    field->fieldFlags = ADP::IntegerPtr(new ADP::Integer(0));
    field->widget = 1;
    ComposeDA("Helv", 10, RawColor{0.0, 0.0, 0.0});
    field->rect = {{rect.GetX0(), rect.GetY0(), rect.GetX1(), rect.GetY1()}};
    field->page = page;
    field->annotationFlags = 132;
    field->highlightingMode = FieldDict::HighlightingMode::N;
    ADP::Dictionary_AppearanceCharacteristicsPtr mk(new ADP::Dictionary_AppearanceCharacteristics());
    mk->BC_Present = true;
    mk->BG_Present = true;
    field->appearanceCharacteristics = mk;
    ADP::Dictionary_BorderStylePtr bs(new ADP::Dictionary_BorderStyle());
    bs->D.clear();
    field->borderStyle = bs;
    field->appearanceTemplate = FieldDict::AppearanceTemplate::Gray;
    core->AddFieldToAcroForm(field);
    AddWidgetToAnnots(field);
    CreateAppStms(ImagePtr());
}

Signature::Signature(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget)
    : FormField(TypeSignature, core, page, field, widget)
{
}

Signature::~Signature() = default;

void Signature::CreateAppStm(Appearance, ImagePtr image, FormPtr form) const
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (image && image->m_XObject.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Validate();
    const RectAltUS rect = GetRect();
    double w = rect.GetX1() - rect.GetX0();
    double h = rect.GetY1() - rect.GetY0();
    // A damaged rectangle gets an empty stream: one bad widget must not
    // stop a page from being drawn or scaled.
    const bool drawable = w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h);
    if (!drawable)
        w = h = 0;
    FieldStreamBox box;
    ADP::Content::Operators ops;
    if (drawable) {
        box = TurnFieldBox(w, h, GetRotation());
        const double x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
        const double W = x1 - x0, H = y1 - y0;
        const double e = std::max(0.0, std::min(GetBorderWidth(), std::min(W, H) / 2));
        AppendFieldFrame(ReadFieldFrame(*this, x0, y0, x1, y1, e), ops);
        if (image) {
            using namespace ADP::Content;
            ops.push_back(new Operator_m(x0 + e, y0 + e));
            ops.push_back(new Operator_l(x1 - e, y0 + e));
            ops.push_back(new Operator_l(x1 - e, y1 - e));
            ops.push_back(new Operator_l(x0 + e, y1 - e));
            ops.push_back(new Operator_h());
            ops.push_back(new Operator_W());
            ops.push_back(new Operator_n());
            ops.push_back(new Operator_q());
            ops.push_back(new Operator_cm(W, 0, 0, H, x0, y0));
            ops.push_back(new Operator_Do("Im0"));
            ops.push_back(new Operator_Q());
        }
    }
    const std::string content = WriteFieldContent(*m_Core, ops);
    // The form's /DR, or empty resources without one; the image as Im0.
    const ADP::Dictionary_ResourcePtr resources = FieldStreamResources(Form());
    if (image && drawable)
        resources->xObject.first["Im0"] = image->m_XObject;
    WriteFieldStream(form, box, resources, content);
}

FormPtr Signature::CreateAppStm(Appearance appearance, ImagePtr image) const
{
    FormPtr form(new ADP::Stream_XObject_Form());
    CreateAppStm(appearance, image, form);
    m_Core->m_Document.AddNewObject(form);
    return form;
}

void Signature::CreateAppStms(ImagePtr image)
{
    Validate();
    ADP::Dictionary_AppearancePtr ap = m_Widget->appearance;
    if (ap.IsEmpty()) {
        ADP::Dictionary_AppearancePtr made(new ADP::Dictionary_Appearance());
        made->N_Stream = CreateAppStm(AppearanceNormal, image);
        m_Widget.PrepareChange();
        m_Widget->appearance = made;
        return;
    }
    if (!ap->N_Stream.IsEmpty()) {
        CreateAppStm(AppearanceNormal, image, ap->N_Stream);
        if (!ap->N_Dictionary.IsEmpty()) {
            if (!MarkModified(ap))
                m_Widget.PrepareChange();
            ap->N_Dictionary = ADP::Dictionary_AppearanceStatesPtr();
        }
        return;
    }
    const FormPtr made = CreateAppStm(AppearanceNormal, image);
    if (!MarkModified(ap))
        m_Widget.PrepareChange();
    ap->N_Dictionary = ADP::Dictionary_AppearanceStatesPtr();
    ap->N_Stream = made;
}

bool Signature::SetBorderStyle(BorderStyle style)
{
    if (!FormField::SetBorderStyle(style))
        return false;
    CreateAppStms(ImagePtr());
    return true;
}

bool Signature::SetBorderColor(const ColorRGBT& color)
{
    if (!FormField::SetBorderColor(color))
        return false;
    CreateAppStms(ImagePtr());
    return true;
}

bool Signature::SetBorderWidth(double width)
{
    if (!FormField::SetBorderWidth(width))
        return false;
    CreateAppStms(ImagePtr());
    return true;
}

bool Signature::SetBorderDashPattern(const LineDashPattern& pattern)
{
    if (!FormField::SetBorderDashPattern(pattern))
        return false;
    CreateAppStms(ImagePtr());
    return true;
}

bool Signature::SetBGColor(const ColorRGBT& color)
{
    if (!FormField::SetBGColor(color))
        return false;
    CreateAppStms(ImagePtr());
    return true;
}

bool Signature::HasValue() const
{
    Validate();
    return !FindInFieldChain(m_Field, &HoldsAnyValue).IsEmpty();
}

bool Signature::GetFlag(Flag flag) const
{
    Validate();
    if (flag != Required && flag != NoExport)
        return false;
    return GetFieldFlag(flag == Required ? 2 : 4);
}

void Signature::SetFlag(Flag flag, bool on)
{
    Validate();
    if (flag != Required && flag != NoExport)
        return;
    SetFieldFlag(flag == Required ? 2 : 4, on);
}

void Signature::Sign(ImagePtr image, const COS::SigCertSel& signer)
{
    Validate();
    if (HasValue())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (image && image->m_XObject.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // A document signs one signature per save: a second request would be
    // refused after the empty value was written, and saved unsigned.
    COS::ObjID pending;
    COS::SigCertSel held;
    m_Core->m_Document.GetCOSDocument()->GetSignParams(pending, held);
    if (pending.number != 0)
        FOLVEX_THROW(ERR_OBJECT_ALREADY_EXISTS);
    ADP::Dictionary_SignaturePtr value(new ADP::Dictionary_Signature());
    m_Core->m_Document.AddNewObject(value);
    m_Field.PrepareChange();
    SetFieldValue(*m_Field, FieldValueKey::Value, value);
    CreateAppStms(image);
    const ADP::Dictionary_InteractiveFormPtr form = Form();
    if ((form->sigFlags & 2) == 0) {
        if (!MarkModified(form))
            MarkModified(m_Core->m_Catalog);
        form->sigFlags |= 2;
    }
    m_Core->m_Document.SetSignParams(value.GetObjID(), signer);
}

COS::SigStatus Signature::GetStatus(Bastra::ProgressMonitor* monitor) const
{
    if (!HasValue())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    const FieldPtr holder =
        FindInFieldChain(m_Field, [](const FieldDict& d) { return !d.valueSignature.IsEmpty(); });
    if (holder.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    COS::SigStatus status = m_Core->m_Document.SigValidate(holder->valueSignature, monitor);
    status.FieldName = GetName();
    if (m_Core->IsModified())
        status.CoversWholeFile = false;
    return status;
}

FormPtr Signature::GetDefaultAppStmADP(Appearance appearance) const
{
    return GetAppStmADP(appearance);
}

void Signature::Reset(bool formWide)
{
    Validate();
    // Any /V counts, as for HasValue: a field whose /V is no signature (a
    // text, a name, a number) is reset too, or it would stay signed for good.
    // The kids keep showing a signature: they refer to the same signature
    // dictionary, never a copy. A signature dictionary belongs to the bytes
    // it was signed in (its /Contents fills the hole its /ByteRange leaves);
    // a copy would sit elsewhere, no longer in its own byte range, and carry
    // the whole /Contents once more for every kid.
    if (!RemoveFieldValue(m_Field, formWide, &HoldsAnyValue))
        return;
    // Every widget showed the value that went (see Text::Reset).
    for (const FieldPtr& widget : GetWrappableWidgetsADP(m_Field))
        Signature(m_Core, m_Page, m_Field, widget).CreateAppStms(ImagePtr());
}

bool Signature::RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                              const Bastra::RightAnglesDegs& rotation) const
{
    // Never registered with the document: it lives for this call only.
    const FormPtr temporary(new ADP::Stream_XObject_Form());
    CreateAppStm(appearance, ImagePtr(), temporary);
    RenderExisting(renderer, temporary, rect, rotation);
    return true;
}

bool Signature::RenderDefaultMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                                     const Bastra::RightAnglesDegs& rotation) const
{
    return RenderMissing(renderer, appearance, rect, rotation);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
