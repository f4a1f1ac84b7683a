/*
 * Reads and changes the properties common to all annotations directly in the typed dictionary.
 * Getters go through Dict, which refuses an unset handle and loads the object; setters compare
 * with the current value, take the writable dictionary from DictForChange and finish with
 * SetModificationDate. The border has two homes: /BS when it is present, otherwise the border
 * array (two radii, then the width) with borderDash. The border methods choose between them on
 * every call, and some changes move the border from the second home to the first.
 */
#include "Folvex/DAL/Annotations/Annotation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <boost/make_shared.hpp>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AnnotationLinks.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"
#include "Folvex/DAL/Core/AnnotationNames.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Values/Date.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_BorderStyle BorderStyleDict;

bool Finite(const RectAltUS& rect)
{
    return std::isfinite(rect.GetX0()) && std::isfinite(rect.GetY0()) && std::isfinite(rect.GetX1()) &&
           std::isfinite(rect.GetY1());
}

std::uint8_t ToByte(double component)
{
    return static_cast<std::uint8_t>(std::round(component * 255.0));
}

bool IsSingleFlag(Annotation::Flags flag)
{
    // A power of two shares no bit with its predecessor: 8 & 7 is 0, while 6 & 5 is 4 and is
    // refused. Zero would pass that test, hence the first one; 512 is the tenth and highest flag.
    return flag != 0 && (flag & (flag - 1)) == 0 && flag <= 512;
}

// Dash lengths resized to exactly one, a new one being 3.
void OneDash(std::vector<double>& dashes)
{
    // Only an empty list receives the 3, so an existing first length survives: {4, 2} becomes {4}
    // and {} becomes {3}.
    if (dashes.empty())
        dashes.push_back(3.0);
    dashes.resize(1);
}

} // namespace

// ---- ColorRGB ----

Annotation::ColorRGB::ColorRGB(const std::vector<double>& components)
{
    for (const double value : components)
        if (!std::isfinite(value) || value < 0.0 || value > 1.0) {
            // Fills the error's four arguments when there are fewer components: {2.0} is reported
            // as 2, 0, 0, 0.
            const auto at = [&](std::size_t i) { return i < components.size() ? components[i] : 0.0; };
            FOLVEX_THROW(ERR_WRONG_PARAM, at(0), at(1), at(2), at(3));
        }
    switch (components.size()) {
    case 0:
        // Leaves before m_Absent is cleared, so an empty array stays the absent colour.
        return;
    case 1:
        m_Red = m_Green = m_Blue = ToByte(components[0]);
        break;
    case 3:
        m_Red = ToByte(components[0]);
        m_Green = ToByte(components[1]);
        m_Blue = ToByte(components[2]);
        break;
    case 4: {
        // Each ink's complement is scaled by what black leaves: 0, 1, 1, 0.5 gives red 0.5, stored
        // as 128, with green and blue 0.
        const double black = 1.0 - components[3];
        m_Red = ToByte((1.0 - components[0]) * black);
        m_Green = ToByte((1.0 - components[1]) * black);
        m_Blue = ToByte((1.0 - components[2]) * black);
        break;
    }
    default:
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned long>(components.size()));
    }
    m_Absent = false;
}

std::vector<double> Annotation::ColorRGB::ToArray() const
{
    if (m_Absent)
        return {};
    // Equal components collapse to one gray value, so white is {1.0} and not {1.0, 1.0, 1.0}.
    if (m_Red == m_Green && m_Green == m_Blue)
        return {m_Red / 255.0};
    return {m_Red / 255.0, m_Green / 255.0, m_Blue / 255.0};
}

// ---- Construction ----

Annotation::Annotation(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : m_Annotation(annotation), m_Page(page), m_Core(core)
{
    // Looks at the handles alone; the dictionary itself is first loaded when a method calls Dict.
    CheckBinding();
}

void Annotation::CheckBinding() const
{
    if (m_Annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (m_Page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!m_Core)
        FOLVEX_THROW(ERR_INCONSISTENCY);
}

void Annotation::CheckNew(const Core::Ptr& core, const ADP::Dictionary_AnnotationPtr& annotation,
                          const ADP::Dictionary_PagePtr& page, const RectAltUS& rect, const std::wstring& name)
{
    // The handles come first because the later checks use them: IsIndirect asks the annotation,
    // and the name lookup needs the core and the page.
    if (annotation.IsEmpty() || page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!core)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    if (!annotation.IsIndirect())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Written so that NaN fails too.
    if (!Finite(rect) || !(rect.GetX0() < rect.GetX1()) || !(rect.GetY0() < rect.GetY1()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::u16string wanted;
    Bastra::WStrToU16(name, wanted);
    if (!AnnotationNamesOf(*core).IsFree(page, wanted))
        FOLVEX_THROW(ERR_WRONG_PARAM, name);
}

Annotation::Annotation(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                       Type subtype, const RectAltUS& rect, const std::wstring& name)
    : m_Annotation(annotation), m_Page(page), m_Core(core)
{
    // Must stay ahead of DictForChange, so that a refused argument leaves the caller's dictionary
    // as it was.
    CheckNew(m_Core, m_Annotation, m_Page, rect, name);

    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.subtype = subtype;
    // IsGenericSubtype reads a non-empty otherSubtype as an unknown kind, so a leftover value
    // would contradict the subtype just set.
    dict.otherSubtype.clear();
    dict.rect = rect;
    Bastra::WStrToU16(name.empty() ? NewAnnotationName() : name, dict.nm);
    // mText and mDate are the two forms of /M; the text form is dropped so that only the date
    // remains.
    dict.mText = ADP::TextStringPtr();
    dict.mDate = Date::GetCurrent();
    dict.f = 0;
    dict.c = {1.0, 1.0, 1.0};
}

Annotation::~Annotation() = default;

const ADP::Dictionary_Annotation& Annotation::Dict() const
{
    // Reports an unset handle as a library error before LoadTyped is given it.
    if (m_Annotation.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return LoadTyped(m_Annotation);
}

// Const because only the dictionary behind the handle changes, not the handle. Call it after all
// validation and comparison, since it announces a change even if nothing is then written.
ADP::Dictionary_Annotation& Annotation::DictForChange() const
{
    // Loads first, so that an unset or unreadable object throws before any change is announced.
    Dict();
    // Has to precede the caller's write: the announcement serves undo, which needs the state
    // before the change.
    AnnotPrepareChange(m_Page, m_Annotation);
    return *m_Annotation;
}

// ---- Kind and relations ----

Annotation::Type Annotation::GetType() const
{
    return Dict().subtype;
}

bool Annotation::IsGenericSubtype() const
{
    return !Dict().otherSubtype.empty();
}

bool Annotation::IsMarkupAnnotation() const
{
    // Called for its checks alone; the result is not needed.
    Dict();
    return AnnotIsMarkup(m_Annotation);
}

const MarkupAnnotation& Annotation::AsMarkupAnnotation() const
{
    // Two conditions must hold: the dictionary is of a markup kind, and this object was built as a
    // MarkupAnnotation.
    if (!IsMarkupAnnotation())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    const MarkupAnnotation* markup = dynamic_cast<const MarkupAnnotation*>(this);
    // A markup dictionary wrapped by the plain base fails as a library error
    // rather than a bare std::bad_cast, which callers do not catch.
    if (markup == nullptr)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return *markup;
}

MarkupAnnotation& Annotation::AsMarkupAnnotation()
{
    // The cast to const selects the other overload; without it this method would call itself.
    // Removing const from the result is valid because this object is not const here.
    return const_cast<MarkupAnnotation&>(static_cast<const Annotation*>(this)->AsMarkupAnnotation());
}

bool Annotation::IsRoot() const
{
    Dict();
    return AnnotIsRoot(m_Annotation);
}

boost::shared_ptr<Page> Annotation::GetPage() const
{
    Dict();
    // Builds a new Page object on each call, over the same page dictionary and core.
    return boost::make_shared<Page>(m_Core, m_Page);
}

bool Annotation::operator==(const Annotation& other) const
{
    if (m_Annotation.IsEmpty() || other.m_Annotation.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    if (m_Annotation.IsSameObject(other.m_Annotation))
        return true;
    // Two handles may reach one object separately, so the object IDs decide. Direct dictionaries
    // are left out of this test and are equal only when IsSameObject says so.
    return m_Annotation.IsIndirect() && other.m_Annotation.IsIndirect() &&
           m_Annotation.GetObjID() == other.m_Annotation.GetObjID();
}

bool Annotation::operator!=(const Annotation& other) const
{
    return !(*this == other);
}

// ---- Rectangle, texts, dates and flags ----

RectAltUS Annotation::GetRect() const
{
    return Dict().rect;
}

void Annotation::SetRect(const RectAltUS& rect)
{
    Dict();
    // Only finiteness is required here; unlike CheckNew, an empty or reversed rectangle is
    // accepted.
    if (!Finite(rect))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (GetRect() == rect)
        return;
    DictForChange().rect = rect;
    SetModificationDate();
}

// Announces the change itself, so it also works when called alone. Setters call it last, after
// their value is written.
void Annotation::SetModificationDate()
{
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.mText = ADP::TextStringPtr();
    dict.mDate = Date::GetCurrent();
}

std::wstring Annotation::GetContents() const
{
    std::wstring text;
    Bastra::U16ToWStr(Dict().contents, text);
    return text;
}

void Annotation::SetContents(const std::wstring& contents)
{
    Dict();
    std::u16string text;
    Bastra::WStrToU16(contents, text);
    // Compared in the stored UTF-16 form, so equal text causes neither an undo entry nor a new
    // date.
    if (Dict().contents == text)
        return;
    DictForChange().contents = text;
    SetModificationDate();
}

std::wstring Annotation::GetName() const
{
    std::wstring text;
    Bastra::U16ToWStr(Dict().nm, text);
    return text;
}

void Annotation::SetName(const std::wstring& name)
{
    Dict();
    if (m_Page.IsEmpty() || m_Page->annotations.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    std::u16string text;
    Bastra::WStrToU16(name, text);
    // IsFree is not told which annotation asks, and it runs before the comparison below, so the
    // annotation's own current name gets no exemption here.
    if (!AnnotationNamesOf(*m_Core).IsFree(m_Page, text))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (Dict().nm == text)
        return;
    DictForChange().nm = text;
    SetModificationDate();
}

void Annotation::GetModificationDate(Date& date, std::wstring& text) const
{
    // Both outputs are reset before anything can throw, so a caller never keeps values from an
    // earlier call.
    date = Date();
    text.clear();
    const ADP::Dictionary_Annotation& dict = Dict();
    // The date wins if both forms are present; the text is returned only without one.
    if (!dict.mDate.IsEmpty())
        date = Date(LoadTyped(dict.mDate));
    else if (!dict.mText.IsEmpty())
        Bastra::U16ToWStr(LoadTyped(dict.mText).value, text);
    else
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

Annotation::Flags Annotation::GetFlags() const
{
    return Dict().f;
}

bool Annotation::GetFlag(Flags flag) const
{
    // Makes an unset handle the first error reported, ahead of a bad flag value.
    Dict();
    if (!IsSingleFlag(flag))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(flag));
    return (GetFlags() & flag) != 0;
}

void Annotation::SetFlags(Flags flags)
{
    if (Dict().f == flags)
        return;
    DictForChange().f = flags;
    SetModificationDate();
}

void Annotation::SetFlag(Flags flag, bool on)
{
    Dict();
    if (!IsSingleFlag(flag))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(flag));
    const Flags current = GetFlags();
    // Goes through SetFlags, which does nothing if the bit already has the wanted state. With
    // flags 68, switching 64 off writes 4; switching it on writes nothing.
    SetFlags(on ? (current | flag) : (current & ~flag));
}

// ---- Border ----

UserSpace::Unit Annotation::GetBorderHorizontalCornerRadius() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    // The border array is not consulted while /BS exists, so its radii count as 0.
    return dict.bs.IsEmpty() ? dict.border[0] : 0.0;
}

UserSpace::Unit Annotation::GetBorderVerticalCornerRadius() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    return dict.bs.IsEmpty() ? dict.border[1] : 0.0;
}

void Annotation::SetBorderHorizontalCornerRadius(UserSpace::Unit radius)
{
    SetCornerRadius(0, radius);
}

void Annotation::SetBorderVerticalCornerRadius(UserSpace::Unit radius)
{
    SetCornerRadius(1, radius);
}

void Annotation::SetCornerRadius(std::size_t index, UserSpace::Unit radius)
{
    Dict();
    if (!std::isfinite(radius) || radius < 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, radius);
    const double current = index == 0 ? GetBorderHorizontalCornerRadius() : GetBorderVerticalCornerRadius();
    // With /BS present the current radius reads as 0, so setting 0 returns here and any other
    // value reaches the refusal below.
    if (current == radius)
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    if (!dict.bs.IsEmpty())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    dict.border[index] = radius;
    SetModificationDate();
}

UserSpace::Unit Annotation::GetBorderLineWidth() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    return dict.bs.IsEmpty() ? dict.border[2] : LoadTyped(dict.bs).W;
}

// Expects a /BS to be present and the annotation already announced through DictForChange, because
// it may replace dict.bs. A direct /BS is returned as it is.
ADP::Dictionary_BorderStyle& Annotation::PrivateBorderStyle(ADP::Dictionary_Annotation& dict) const
{
    if (dict.bs.IsIndirect()) {
        // Other annotations may share it and keep theirs: this one gets a
        // whole copy, with every entry it holds.
        dict.bs = ADP::Dictionary_BorderStylePtr(new BorderStyleDict(LoadTyped(dict.bs)));
    }
    return *dict.bs;
}

void Annotation::SetBorderLineWidth(UserSpace::Unit width)
{
    Dict();
    if (!std::isfinite(width) || width < 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, width);
    // Comes before PrivateBorderStyle, so setting the same width leaves a shared /BS shared.
    if (GetBorderLineWidth() == width)
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    if (!dict.bs.IsEmpty())
        PrivateBorderStyle(dict).W = width;
    else
        dict.border[2] = width;
    SetModificationDate();
}

LineDashPattern Annotation::GetBorderDashPattern() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    LineDashPattern pattern;
    if (!dict.bs.IsEmpty()) {
        const BorderStyleDict& bs = LoadTyped(dict.bs);
        // Dash lengths in a /BS of another style are ignored, and the pattern comes back empty.
        if (bs.S == BorderStyleDict::S::Dashed)
            pattern.dashArray = bs.D;
    } else {
        pattern.dashArray = dict.borderDash;
    }
    return pattern;
}

void Annotation::SetBorderDashPattern(const LineDashPattern& pattern)
{
    Dict();
    bool anyLength = false;
    for (const double dash : pattern.dashArray) {
        if (!std::isfinite(dash) || dash < 0)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        anyLength = anyLength || dash != 0;
    }
    // An empty pattern is allowed, and so is {0, 3}; {0, 0} is refused because it has no length to
    // draw.
    if (!pattern.dashArray.empty() && !anyLength)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Neither form of the border written below has a place for a phase.
    if (pattern.dashPhase != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, pattern.dashPhase);
    if (GetBorderDashPattern() == pattern)
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    if (!dict.bs.IsEmpty()) {
        BorderStyleDict& bs = PrivateBorderStyle(dict);
        bs.S = BorderStyleDict::S::Dashed;
        bs.D = pattern.dashArray;
    } else if (pattern.dashArray.size() <= 10) {
        // An empty pattern clears borderDash, which GetBorderStyle then reads as Solid.
        dict.borderDash = pattern.dashArray;
    } else {
        ADP::Dictionary_BorderStylePtr bs(new BorderStyleDict());
        // The width must be taken before the array is reset below: 11 dashes on a border of width
        // 2 give W 2 and leave the array at 0, 0, 1. The corner radii are given up.
        bs->W = dict.border[2];
        bs->S = BorderStyleDict::S::Dashed;
        bs->D = pattern.dashArray;
        dict.bs = bs;
        dict.border = {{0, 0, 1}};
        dict.borderDash.clear();
    }
    SetModificationDate();
}

Annotation::BorderStyle Annotation::GetBorderStyle() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (!dict.bs.IsEmpty())
        return LoadTyped(dict.bs).S;
    // Without /BS the only possible answers are Solid and Dashed, told apart by the presence of
    // dashes.
    return dict.borderDash.empty() ? BorderStyle::Solid : BorderStyle::Dashed;
}

void Annotation::SetBorderStyle(BorderStyle style)
{
    // Also protects a longer dash array: a border that is already Dashed returns before OneDash
    // could cut it to one length.
    if (GetBorderStyle() == style)
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    if (!dict.bs.IsEmpty()) {
        BorderStyleDict& bs = PrivateBorderStyle(dict);
        bs.S = style;
        if (style == BorderStyle::Dashed)
            OneDash(bs.D);
        else
            bs.D.clear();
    } else if (style == BorderStyle::Solid) {
        dict.borderDash.clear();
    } else if (style == BorderStyle::Dashed) {
        OneDash(dict.borderDash);
    } else {
        // The remaining styles cannot be expressed by the border array and borderDash, so the
        // border moves into a new /BS with its width.
        ADP::Dictionary_BorderStylePtr bs(new BorderStyleDict());
        bs->W = dict.border[2];
        bs->S = style;
        // Keeps dashes out of a style that is not Dashed, whatever the constructor put there.
        bs->D.clear();
        dict.bs = bs;
        dict.border = {{0, 0, 1}};
        dict.borderDash.clear();
    }
    SetModificationDate();
}

// ---- Colour ----

Annotation::ColorRGB Annotation::GetColor() const
{
    // A copy, so that clamping leaves the dictionary untouched. Both the count test and the
    // clamping are needed because the ColorRGB constructor throws on such input: {1.5, -0.2, 0.5}
    // is read as {1, 0, 0.5}. The argument order of std::max also turns NaN into 0.
    std::vector<double> c = Dict().c;
    if (c.size() != 1 && c.size() != 3 && c.size() != 4)
        return ColorRGB();
    // A file's component outside 0..1 is taken at the nearest end, as
    // viewers paint it.
    for (double& component : c)
        component = std::min(1.0, std::max(0.0, component));
    return ColorRGB(c);
}

void Annotation::SetColor(const ColorRGB& color)
{
    const std::vector<double> array = color.ToArray();
    // Compares arrays, not colours: white against a stored {1, 1, 1} differs from its own {1} and
    // is written.
    if (Dict().c == array)
        return;
    DictForChange().c = array;
    SetModificationDate();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
