// The field and widget pair: construction, validation, names, rectangle,
// rotation, quadding, flags, equality and the widget helpers.
#include "Folvex/DAL/Forms/FormField.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include <boost/make_shared.hpp>

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Forms/FieldContentText.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Ties one form field dictionary to the widget annotation that shows it on a page; the two are
// either one merged dictionary or two separate objects. Validate settles which and may move
// m_Widget to the field's first kid, so accessors run it before they touch the widget. Type, flags
// and quadding are looked up through the field's ancestors, but setters store the new value on the
// field itself. Setters check their input first and then call PrepareChange or MarkModified before
// they write. MoveWidgetEntries splits a merged dictionary into a field and a widget.
typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

// A missing entry and an empty one both give an empty string, which lets GetName skip ancestors
// without a name by one test.
std::wstring TextOf(const ADP::TextStringPtr& text)
{
    std::wstring result;
    if (!text.IsEmpty())
        Bastra::U16ToWStr(text->value, result);
    return result;
}

ADP::TextStringPtr NewText(const std::wstring& text)
{
    ADP::TextStringPtr result(new ADP::TextString());
    Bastra::WStrToU16(text, result->value);
    return result;
}

// Takes exactly one flag at a time: zero, a combination such as 3 and a bit without a case, such
// as 8, are refused. Callers can therefore test and change a single bit with plain masks.
bool AcceptedFieldFlag(std::uint32_t flag)
{
    switch (flag) {
    case 1: case 2: case 4: case 0x1000: case 0x2000: case 0x4000: case 0x8000: case 0x10000: case 0x20000:
    case 0x40000: case 0x80000: case 0x100000: case 0x200000: case 0x400000: case 0x800000: case 0x1000000:
    case 0x2000000: case 0x4000000:
        return true;
    default:
        return false;
    }
}

// The bit 64, ReadOnly for annotations, has no case: PDF ignores it on widgets, where the field's
// own read-only flag counts.
bool AcceptedWidgetFlag(std::uint32_t flag)
{
    switch (flag) {
    case 1: case 2: case 4: case 8: case 16: case 32: case 128: case 256: case 512:
        return true;
    default:
        return false;
    }
}

} // namespace

// For a field that does not exist yet: m_Field and m_Widget stay empty, and until both are set
// Validate throws ERR_OBJECT_NOT_FOUND.
FormField::FormField(Type type, Core::Ptr core, ADP::Dictionary_PagePtr page)
    : m_Type(type), m_Core(core), m_Page(page)
{
    if (!core || page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

// Run by each kind after its own checks, not by the constructor: a creation
// the kind refuses (a name with a period, a rectangle of no finite corners)
// would otherwise leave a form it never used in the document.
void FormField::PrepareForm()
{
    const Core::Ptr& core = m_Core;
    ADP::Dictionary_CatalogPtr catalog = core->m_Catalog;
    ADP::Dictionary_InteractiveFormPtr form = catalog->acroForm;
    // The object saved with the form's entries: the form, or the catalog
    // that holds it directly.
    const auto openForm = [&] {
        if (!MarkModified(form))
            MarkModified(catalog);
    };
    if (form.IsEmpty()) {
        MarkModified(catalog);
        form = ADP::Dictionary_InteractiveFormPtr(new ADP::Dictionary_InteractiveForm());
        catalog->acroForm = form;
        core->m_Document.AddNewObject(form);
    } else {
        openForm();
    }
    // Fields without a default appearance of their own inherit the form's, so one that is already
    // there is left alone. The new one selects the font resource "Helv" at size 10 and a colour of
    // one component, 0.
    if (form->defaultAppearance.IsEmpty()) {
        ADP::Content::Operators operators;
        operators.push_back(new ADP::Content::Operator_Tf("Helv", 10));
        operators.push_back(CreateColorOp(false, RawColor{0.0}, 1.0));
        ADP::StringPtr text(new ADP::String());
        text->value = WriteFieldContent(*core, operators);
        openForm();
        form->defaultAppearance = text;
    }
    // The resources can be an object of their own or lie directly in the form. In the second case
    // MarkModified returns false and the form is marked in their place.
    ADP::Dictionary_ResourcePtr resources = form->defaultResources;
    if (resources.IsEmpty()) {
        openForm();
        resources = ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource());
        form->defaultResources = resources;
    } else if (!MarkModified(resources)) {
        openForm();
    }
    // Fonts are looked up by resource name, so a later call that finds both names creates nothing.
    for (const StandardFont value : {StandardFont_ZapfDingbats, StandardFont_Helvetica}) {
        const StdFontSpec spec = GetStdFontSpecByType(value);
        if (std::get<1>(spec).empty())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        auto& fonts = resources->font.values;
        // An entry the resources could not take as a font (a direct value of
        // another kind, a damaged file's) is replaced: the fields' appearances
        // draw with the font of that name.
        if (fonts.find(std::get<2>(spec)) == fonts.end())
            fonts[std::get<2>(spec)] = core->CreateStdFontADP(value, false);
    }
}

// For a field already in the document. Both dictionaries must be indirect, because Validate and
// operator== tell objects apart by their references; a merged field passes the same dictionary
// twice.
FormField::FormField(Type type, Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget)
    : m_Type(type), m_Core(core), m_Page(page), m_Field(field), m_Widget(widget)
{
    if (!core || page.IsEmpty() || field.IsEmpty() || widget.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!field.IsIndirect() || !widget.IsIndirect())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
}

FormField::~FormField() = default;

ADP::Dictionary_InteractiveFormPtr FormField::Form() const
{
    return m_Core->m_Catalog->acroForm;
}

// Leaves one of two states: a single dictionary that is itself a widget, or a field that is no
// widget paired with another dictionary that is one. If object 9 was given as both and has /Kids
// [10 0 R 11 0 R], m_Widget becomes object 10. Any other mix throws ERR_INCONSISTENCY.
void FormField::Validate() const
{
    if (m_Page.IsEmpty() || m_Field.IsEmpty() || m_Widget.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    if (m_Field.GetRef() == m_Widget.GetRef()) {
        const FieldDict& merged = *m_Field;
        // A first kid that is no dictionary (a number, null) leaves the
        // widget where it is: other viewers still show such a widget.
        if (!merged.kids.empty() && !merged.kids.front().IsEmpty())
            m_Widget = merged.kids.front();
    }
    // Compared again because the step above may have replaced m_Widget.
    if (m_Field.GetRef() == m_Widget.GetRef()) {
        if (!m_Field->IsWidget())
            FOLVEX_THROW(ERR_INCONSISTENCY);
    } else if (m_Field->IsWidget() || !m_Widget->IsWidget()) {
        FOLVEX_THROW(ERR_INCONSISTENCY);
    }
}

// Starts with the field's own name and puts each ancestor's in front. For c below b below a the
// name grows from "c" to "b.c" to "a.b.c"; a nameless level adds no period.
std::wstring FormField::GetName() const
{
    Validate();
    std::wstring name = TextOf(m_Field->partialName);
    FindInFieldChain(m_Field->parent, [&](const FieldDict& ancestor) {
        const std::wstring part = TextOf(ancestor.partialName);
        if (!part.empty())
            name = name.empty() ? part : part + L"." + name;
        // False means no match, so the walk goes on to the top of the chain.
        return false;
    });
    return name;
}

std::wstring FormField::GetPartialName() const
{
    Validate();
    return TextOf(m_Field->partialName);
}

// The period separates the levels in GetName, so a name holding one would read as two levels. The
// text is checked and built before PrepareChange, so a refused name leaves the field untouched.
void FormField::SetPartialName(const std::wstring& name)
{
    Validate();
    if (name.empty() || name.find(L'.') != std::wstring::npos)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::TextStringPtr text = NewText(name);
    m_Field.PrepareChange();
    m_Field->partialName = text;
}

std::wstring FormField::GetAltName() const
{
    Validate();
    return TextOf(m_Field->alternateName);
}

// Unlike the partial name, any text is accepted; an empty one is stored as an empty entry, not
// removed.
void FormField::SetAltName(const std::wstring& name)
{
    Validate();
    const ADP::TextStringPtr text = NewText(name);
    m_Field.PrepareChange();
    m_Field->alternateName = text;
}

// The full name stands in only when the entry is absent; an entry that is present but empty gives
// an empty string.
std::wstring FormField::GetMappingName() const
{
    Validate();
    if (m_Field->mappingName.IsEmpty())
        return GetName();
    return TextOf(m_Field->mappingName);
}

// Compares with the name in effect. Passing the full name to a field without a mapping name
// therefore writes nothing, and the mapping name keeps following the full name.
void FormField::SetMappingName(const std::wstring& name)
{
    if (GetMappingName() == name)
        return;
    const ADP::TextStringPtr text = NewText(name);
    m_Field.PrepareChange();
    m_Field->mappingName = text;
}

RectAltUS FormField::GetRect() const
{
    Validate();
    const auto& r = m_Widget->rect;
    return RectAltUS(r[0], r[1], r[2], r[3]);
}

// The comparisons in SetRect alone would let an infinite corner through, as 0 is less than
// infinity, and PDF has no way to write such a number.
void FormField::CheckFiniteRect(const RectAltUS& rect)
{
    for (const double value : {rect.GetX0(), rect.GetY0(), rect.GetX1(), rect.GetY1()})
        if (!std::isfinite(value))
            FOLVEX_THROW(ERR_WRONG_PARAM);
}

void FormField::SetRect(const RectAltUS& rect)
{
    Validate();
    CheckFiniteRect(rect);
    // Corners must be in ascending order with a real extent: x from 10 to 10 fails because 10 < 10
    // is false.
    if (!(rect.GetX0() < rect.GetX1()) || !(rect.GetY0() < rect.GetY1()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    m_Widget.PrepareChange();
    m_Widget->rect = {{rect.GetX0(), rect.GetY0(), rect.GetX1(), rect.GetY1()}};
}

Bastra::RightAnglesDegs FormField::GetRotation() const
{
    Validate();
    const auto mk = m_Widget->appearanceCharacteristics;
    if (mk.IsEmpty())
        return Bastra::RightAnglesDegs();
    return mk->R;
}

// The rotation lies in the appearance characteristics, which may be an object of their own or part
// of the widget. Whichever of them holds the value is marked before it changes.
void FormField::SetRotation(const Bastra::RightAnglesDegs& rotation)
{
    Validate();
    auto mk = m_Widget->appearanceCharacteristics;
    if (mk.IsEmpty()) {
        m_Widget.PrepareChange();
        mk = ADP::Dictionary_AppearanceCharacteristicsPtr(new ADP::Dictionary_AppearanceCharacteristics());
        m_Widget->appearanceCharacteristics = mk;
    } else if (!MarkModified(mk)) {
        m_Widget.PrepareChange();
    }
    mk->R = rotation;
}

// The nearest dictionary with the entry decides, starting at the field itself; with none in the
// chain the text is left-aligned. A stored value outside 0 to 2 throws, so the cast below yields
// only known enumerators.
FormField::TextQuadding FormField::GetTextQuadding() const
{
    Validate();
    const FieldPtr holder = FindInFieldChain(m_Field, [](const FieldDict& d) { return !d.quadding.IsEmpty(); });
    if (holder.IsEmpty())
        return QuaddingLeft;
    const std::int64_t value = holder->quadding->value;
    if (value < 0 || value > 2)
        FOLVEX_THROW(ERR_PDF_SYNTAX, value);
    return static_cast<TextQuadding>(value);
}

// A value equal to the inherited one writes nothing. A different one goes on this field and
// overrides the ancestor's from here down, leaving its siblings as they were.
void FormField::SetTextQuadding(TextQuadding quadding)
{
    if (GetTextQuadding() == quadding)
        return;
    const std::int64_t value = quadding == QuaddingLeft ? 0 : quadding == QuaddingCentered ? 1 : 2;
    m_Field.PrepareChange();
    m_Field->quadding = ADP::IntegerPtr(new ADP::Integer(value));
}

boost::shared_ptr<Page> FormField::GetPage() const
{
    Validate();
    return boost::shared_ptr<Page>(new Page(m_Core, m_Page));
}

// A type name outside the enumeration is held in otherFieldType and also ends the search, so a
// parent's type never replaces it. A chain without any type is a broken structure and throws.
FormField::FieldPtr FormField::GetContainerForType(FieldPtr field)
{
    if (field.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const FieldPtr holder = FindInFieldChain(field, [](const FieldDict& d) {
        return d.fieldType != FieldDict::FT::None || !d.otherFieldType.empty();
    });
    if (holder.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    return holder;
}

// Flags are optional, unlike the type, so the result may be empty and callers must check it.
FormField::FieldPtr FormField::GetContainerForFlags(FieldPtr field)
{
    if (field.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return FindInFieldChain(field, [](const FieldDict& d) { return !d.fieldFlags.IsEmpty(); });
}

// Returns None, without throwing, when the nearest type is one held only in otherFieldType.
FormField::FieldDict::FT FormField::GetInheritedType(FieldPtr field)
{
    if (field.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return GetContainerForType(field)->fieldType;
}

FormField::FieldDict::Ff FormField::GetInheritedFlags(FieldPtr field)
{
    if (field.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const FieldPtr holder = GetContainerForFlags(field);
    return holder.IsEmpty() ? 0u : static_cast<std::uint32_t>(holder->fieldFlags->value);
}

// With inherited flags of 49152, which is 0x8000 + 0x4000, both of those flags are on and the
// others off.
bool FormField::GetFieldFlag(FieldFlag flag) const
{
    if (!AcceptedFieldFlag(flag))
        FOLVEX_THROW(ERR_WRONG_PARAM, flag);
    return (GetInheritedFlags(m_Field) & flag) != 0;
}

// The nearest flags entry replaces an ancestor's as a whole, so the field gets a copy of all
// inherited flags with one bit changed. Below a parent with 49152, turning on flag 1 stores 49153
// here; storing just 1 would lose the parent's two bits.
void FormField::SetFieldFlag(FieldFlag flag, bool on)
{
    if (!AcceptedFieldFlag(flag))
        FOLVEX_THROW(ERR_WRONG_PARAM, flag);
    const std::uint32_t flags = GetInheritedFlags(m_Field);
    if (((flags & flag) != 0) == on)
        return;
    m_Field.PrepareChange();
    m_Field->fieldFlags = ADP::IntegerPtr(new ADP::Integer(on ? (flags | flag) : (flags & ~flag)));
}

bool FormField::GetWidgetFlag(WidgetFlag flag) const
{
    Validate();
    if (!AcceptedWidgetFlag(flag))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return (m_Widget->annotationFlags & flag) != 0;
}

// Widget flags are not inherited, so they are read and written on the widget alone. Turning on 2
// when 4 is set gives 6; a call that changes nothing leaves the widget unmarked.
void FormField::SetWidgetFlag(WidgetFlag flag, bool on)
{
    Validate();
    if (!AcceptedWidgetFlag(flag))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::uint32_t flags = m_Widget->annotationFlags;
    if (((flags & flag) != 0) == on)
        return;
    m_Widget.PrepareChange();
    m_Widget->annotationFlags = on ? (flags | flag) : (flags & ~flag);
}

// The widget's reference is the identity. Fields of different cores cannot be compared and throw,
// and a field with an empty part equals nothing, not even itself. The same widget under another
// page or field is a contradiction, so it throws instead of returning false.
bool FormField::operator==(const FormField& other) const
{
    if (m_Core != other.m_Core)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (m_Page.IsEmpty() || m_Field.IsEmpty() || m_Widget.IsEmpty() || other.m_Page.IsEmpty() ||
        other.m_Field.IsEmpty() || other.m_Widget.IsEmpty())
        return false;
    if (m_Widget.GetRef() != other.m_Widget.GetRef())
        return false;
    if (m_Page.GetRef() == other.m_Page.GetRef() && m_Field.GetRef() == other.m_Field.GetRef())
        return true;
    FOLVEX_THROW(ERR_INCONSISTENCY);
}

void FormField::AddWidgetToAnnots(FieldPtr widget)
{
    PageAddAnnot(m_Page, widget);
}

// The two must be different dictionaries, since each member of the source is reset after it is
// copied. Only the widget's entries move: kids, parent and the page's annotation list are left to
// the caller.
void FormField::MoveWidgetEntries(FieldPtr from, FieldPtr to) const
{
    if (from.IsEmpty() || to.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    from.PrepareChange();
    to.PrepareChange();
    FieldDict& source = *from;
    FieldDict& target = *to;
    // Each member goes to the widget, and the field's member gets its
    // default. A value the field turned down and still holds as read goes
    // along as read, so the widget writes the file's entry back as the
    // field did.
    const auto move = [&source, &target](auto& a, auto& b, const char* key, const auto& empty) {
        const COS::ConstObjectPtr kept = source.keptEntries.Get(key);
        if (kept && a.AsRead()) {
            b.Take(a);
            target.keptEntries.Set(key, boost::make_shared<COS::Object>(*kept));
        } else {
            b = a;
        }
        // Reset in both branches, so the field does not keep a second copy of what the widget now
        // holds.
        a = empty;
    };
    const auto moveHandle = [&move](auto& a, auto& b, const char* key) {
        move(a, b, key, typename ADP::PlainOf<std::decay_t<decltype(a)>>::Type());
    };
    target.widget = source.widget;
    source.widget = 0;
    move(source.rect, target.rect, "Rect", std::array<double, 4>{{0, 0, 0, 0}});
    moveHandle(source.contents, target.contents, "Contents");
    moveHandle(source.page, target.page, "P");
    moveHandle(source.annotationName, target.annotationName, "NM");
    moveHandle(source.modificationDate, target.modificationDate, "M");
    moveHandle(source.modificationDateText, target.modificationDateText, "M");
    move(source.annotationFlags, target.annotationFlags, "F", std::uint32_t(0));
    moveHandle(source.appearance, target.appearance, "AP");
    moveHandle(source.appearanceState, target.appearanceState, "AS");
    moveHandle(source.structParent, target.structParent, "StructParent");
    moveHandle(source.ocGroup, target.ocGroup, "OC");
    moveHandle(source.ocMembership, target.ocMembership, "OC");
    move(source.highlightingMode, target.highlightingMode, "H", FieldDict::HighlightingMode::I);
    moveHandle(source.appearanceCharacteristics, target.appearanceCharacteristics, "MK");
    moveHandle(source.action, target.action, "A");
    moveHandle(source.borderStyle, target.borderStyle, "BS");
    move(source.appearanceTemplate, target.appearanceTemplate, "VorixAPTemplate",
         FieldDict::AppearanceTemplate::None);
    // Erased only after all the moves, because "M" and "OC" each serve two members: erasing within
    // a move would hide the kept entry from the second one.
    for (const char* key : {"Rect", "Contents", "P", "NM", "M", "F", "AP", "AS", "StructParent", "OC", "H", "MK", "A",
                            "BS", "VorixAPTemplate"})
        source.keptEntries.Erase(key);
    // The widget's entries the field class keeps unmodelled go along, so
    // that the new widget keeps its border and colours and the field
    // carries none of them.
    for (const char* key : {"Border", "C", "CA", "ca", "BM", "Lang", "AF"})
        if (const COS::ConstObjectPtr kept = source.keptEntries.Get(key)) {
            target.keptEntries.Set(key, boost::make_shared<COS::Object>(*kept));
            source.keptEntries.Erase(key);
        }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
