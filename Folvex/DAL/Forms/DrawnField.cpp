// Drawing a field's appearance streams: filling a stream all at once, the
// N, R and D entries, the patches of a new font name or text colour, and
// drawing without a stream.
#include <algorithm>
#include <cmath>

#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/DrawnField.h"
#include "Folvex/DAL/Forms/FieldStreamSupport.h"
#include "Folvex/DAL/Forms/FieldContentText.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Stream_XObject_FormPtr FormPtr;
typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
using namespace ADP::Content;

} // namespace

void DrawnField::CreateMergedField(const std::u16string& name, const RectAltUS& rect, FieldDict::FT type,
                                   std::uint32_t flags, FieldDict::HighlightingMode highlighting,
                                   const RawColor& background)
{
    // A full stop joins the partial names of a full field name, so a partial name cannot hold one.
    // This and the next two checks come before PrepareForm, so that a refused call makes no field.
    if (name.find(u'.') != std::u16string::npos)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckFiniteRect(rect);
    const StdFontSpec helvetica = GetStdFontSpecByType(StandardFont_Helvetica);
    if (std::get<1>(helvetica).empty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    PrepareForm();

    m_Field = FieldPtr(new FieldDict());
    m_Core->m_Document.AddNewObject(m_Field);
    // Field and widget are one dictionary here: what is written through either pointer, or through
    // the reference below, lands in the same object.
    m_Widget = m_Field;
    FieldDict& field = *m_Field;
    field.fieldType = type;
    field.partialName = ADP::TextStringPtr(new ADP::TextString());
    field.partialName->value = name;
    field.fieldFlags = ADP::IntegerPtr(new ADP::Integer(flags));
    ComposeDA(std::get<2>(helvetica), 10, RawColor{0.0, 0.0, 0.0});
    field.widget = 1;
    field.rect = {{rect.GetX0(), rect.GetY0(), rect.GetX1(), rect.GetY1()}};
    field.page = m_Page;
    // The value 4 is the Print flag; without it the widget would show on screen but be left out
    // when the page is printed.
    field.annotationFlags = 4;
    field.highlightingMode = highlighting;
    ADP::Dictionary_AppearanceCharacteristicsPtr mk(new ADP::Dictionary_AppearanceCharacteristics());
    mk->BC_Present = true;
    mk->BC = {0.6, 0.6, 0.6};
    mk->BG_Present = true;
    mk->BG = background;
    field.appearanceCharacteristics = mk;
    ADP::Dictionary_BorderStylePtr bs(new ADP::Dictionary_BorderStyle());
    bs->W = 1.0;
    bs->S = ADP::Dictionary_BorderStyle::S::Solid;
    bs->D.clear();
    field.borderStyle = bs;
    field.appearanceTemplate = FieldDict::AppearanceTemplate::Gray;
    // Listed in the form and on the page last, when the dictionary has all its entries.
    m_Core->AddFieldToAcroForm(m_Field);
    AddWidgetToAnnots(m_Widget);
}

// Layout, operators, text and resources are all built before WriteFieldStream, the one step that
// writes to the stream. For a widget that is not drawable the content builder is not called, yet
// the stream is still written, with no operators and the form's own resources.
void DrawnField::FillAppStm(const ContentBuilder& content, FormPtr stream, bool temporary) const
{
    if (stream.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Layout layout = ReadFieldLayout(*this);
    Operators ops;
    if (layout.drawable)
        content(layout, ops);
    const std::string text = WriteFieldContent(*m_Core, ops);
    const ADP::Dictionary_ResourcePtr resources = layout.drawable
                                                      ? FieldTextResources(*m_Core, Form(), layout.text, temporary)
                                                      : FieldStreamResources(Form());
    WriteFieldStream(stream, layout.box, resources, text);
}

FormPtr DrawnField::CreateAppStm(const ContentBuilder& content) const
{
    FormPtr stream(new ADP::Stream_XObject_Form());
    FillAppStm(content, stream);
    // Registered only after filling succeeded, so a content builder that throws adds no unfilled
    // stream to the document.
    m_Core->m_Document.AddNewObject(stream);
    return stream;
}

void DrawnField::CreateAppStms(const std::function<ContentBuilder(Appearance)>& contentOf)
{
    Validate();
    ADP::Dictionary_AppearancePtr ap = m_Widget->appearance;
    if (ap.IsEmpty()) {
        ADP::Dictionary_AppearancePtr made(new ADP::Dictionary_Appearance());
        made->N_Stream = CreateAppStm(contentOf(AppearanceNormal));
        made->R_Stream = CreateAppStm(contentOf(AppearanceRollover));
        made->D_Stream = CreateAppStm(contentOf(AppearanceDown));
        m_Widget.PrepareChange();
        // The new /AP is attached once all three streams exist; a failure on the way leaves the
        // widget without a partly filled one.
        m_Widget->appearance = made;
        return;
    }
    // An existing /AP is handled entry by entry, so one that holds only N gets its N refilled and
    // its R and D made.
    for (const Appearance appearance : {AppearanceNormal, AppearanceRollover, AppearanceDown})
        RebuildAppStm(appearance, contentOf(appearance));
}

void DrawnField::RebuildAppStm(Appearance appearance, const ContentBuilder& content)
{
    Validate();
    const ADP::Dictionary_AppearancePtr ap = m_Widget->appearance;
    if (ap.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    // An entry is either a single stream or a dictionary of states. Both are taken by reference,
    // so the assignments below change /AP itself.
    FormPtr& single = appearance == AppearanceDown ? ap->D_Stream
                                                   : appearance == AppearanceRollover ? ap->R_Stream : ap->N_Stream;
    ADP::Dictionary_AppearanceStatesPtr& states =
        appearance == AppearanceDown ? ap->D_Dictionary
                                     : appearance == AppearanceRollover ? ap->R_Dictionary : ap->N_Dictionary;
    if (!single.IsEmpty()) {
        if (!states.IsEmpty()) {
            // A false from MarkModified means /AP is written inside the widget and is not saved by
            // itself, so the widget has to be marked instead.
            if (!MarkModified(ap))
                m_Widget.PrepareChange();
            states = ADP::Dictionary_AppearanceStatesPtr();
        }
        // Refilled in place: the entry keeps pointing at the same stream object, so /AP needs no
        // marking unless a state dictionary was dropped.
        FillAppStm(content, single);
        return;
    }
    // Drawn before anything is marked or replaced, so a failure here keeps the old state
    // dictionary.
    const FormPtr made = CreateAppStm(content);
    if (!MarkModified(ap))
        m_Widget.PrepareChange();
    states = ADP::Dictionary_AppearanceStatesPtr();
    single = made;
}

bool DrawnField::UpdateAppStms(const std::string& fontName)
{
    // Every kind checks the pair before its widget's streams are patched,
    // the list box too: a pair that is none has no widget to patch.
    Validate();
    // The type of the second argument picks the overload: a string patches the font name, a
    // RawColor the fill colour.
    return PatchWidgetStreams(m_Widget, [&](const FormPtr& stream) { return UpdateAppStm(stream, fontName); });
}

bool DrawnField::UpdateAppStms(const RawColor& color)
{
    Validate();
    return PatchWidgetStreams(m_Widget, [&](const FormPtr& stream) { return UpdateAppStm(stream, color); });
}

bool DrawnField::UpdateAppStm(FormPtr stream, const std::string& fontName)
{
    return PatchStreamFontName(*m_Core, stream, fontName);
}

bool DrawnField::UpdateAppStm(FormPtr stream, const RawColor& color)
{
    return PatchStreamFillColor(*m_Core, stream, color);
}

bool DrawnField::UpdateAppStm(FormPtr stream, double fontSize)
{
    return PatchStreamFontSize(*m_Core, stream, fontSize);
}

void DrawnField::RenderTemporary(Rendering::Renderer& renderer, const ContentBuilder& content, const RectAltUS& rect,
                                  const Bastra::RightAnglesDegs& rotation) const
{
    // Never registered with the document: it lives for this call only.
    const FormPtr temporary(new ADP::Stream_XObject_Form());
    // Goes through the same filling as a stored stream, so the box and matrix are worked out the
    // same way before RenderExisting places it.
    FillAppStm(content, temporary, true);
    RenderExisting(renderer, temporary, rect, rotation);
}

void DrawnField::SetRect(const RectAltUS& rect)
{
    // Read before the base setter overwrites it. Moving 20,20,60,40 to 10,10,50,30 keeps the size
    // 40 by 20, so the streams stay. The comparison is exact, so a rounding difference is enough
    // to draw them again.
    const RectAltUS before = GetRect();
    FormField::SetRect(rect);
    if (before.GetX1() - before.GetX0() != rect.GetX1() - rect.GetX0() ||
        before.GetY1() - before.GetY0() != rect.GetY1() - rect.GetY0())
        RebuildAppStms();
}

void DrawnField::SetSizedRect(const RectAltUS& rect)
{
    // Must come before the base setter: it needs the old rectangle, and a negative size has to be
    // refused while that is still stored. A new rectangle running from x 30 to x 10 has width -20
    // and stops here.
    const bool resized = RectSizeChanges(GetRect(), rect);
    FormField::SetRect(rect);
    if (resized)
        RebuildAppStms();
}

bool DrawnField::SetFont(Font::ConstPtr font)
{
    // The base setter runs first, so GetFontName below returns the new name; when it reports false
    // the streams are left alone.
    if (!FormField::SetFont(font))
        return false;
    // Patching stops at the first stream it cannot change, when earlier ones may already carry the
    // new name. Drawing every stream again keeps N, R and D from disagreeing.
    if (!UpdateAppStms(GetFontName()))
        RebuildAppStms();
    return true;
}

bool DrawnField::SetFontColor(const Color& color)
{
    if (!FormField::SetFontColor(color))
        return false;
    // Handed over as three components, so the patch sets an RGB fill. A failed patch falls back to
    // a full redraw, as in SetFont.
    if (!UpdateAppStms(RawColor{color.red, color.green, color.blue}))
        RebuildAppStms();
    return true;
}

// Defines a setter that stores the value through FormField and then redraws. The order matters
// because RebuildAppStms draws what the field holds at that moment; a false from the base skips
// the redraw.
#define FOLVEX_REBUILDING_SETTER(Name, Argument)                                                                   \
    bool DrawnField::Name(Argument value)                                                                          \
    {                                                                                                              \
        if (!FormField::Name(value))                                                                               \
            return false;                                                                                          \
        RebuildAppStms();                                                                                          \
        return true;                                                                                               \
    }

// Size is redrawn although a size patch exists, because that patch leaves line positions as they
// were, while a new layout can move them.
FOLVEX_REBUILDING_SETTER(SetFontSize, ContentSpace::Unit)
FOLVEX_REBUILDING_SETTER(SetBorderStyle, BorderStyle)
FOLVEX_REBUILDING_SETTER(SetBorderColor, const ColorRGBT&)
FOLVEX_REBUILDING_SETTER(SetBorderWidth, double)
FOLVEX_REBUILDING_SETTER(SetBorderDashPattern, const LineDashPattern&)
FOLVEX_REBUILDING_SETTER(SetBGColor, const ColorRGBT&)

#undef FOLVEX_REBUILDING_SETTER

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
