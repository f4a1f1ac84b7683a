// The stroke and fill colours of a path token: located as a colour space
// and components with the operators that set each, read in any of the
// library's working spaces, and set by replacing or inserting colour
// operators (adding a colour-space resource when the content has none that
// fits), restoring the old space and colour after the token where later
// operators still use them.
#include <cmath>
#include <iterator>
#include <memory>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/COS/ColorSpaceNames.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Content/Tokens/ParamSetterIndex.h"
#include "Folvex/DAL/Content/Tokens/PathToken.h"
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Core/Initialization.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

using namespace ADP::Content;

// The operators and parameters of one of the two colours.
template <bool Stroke>
struct ColorKind;

// The stroke side, keyed by the upper-case operators; the specialisation for false holds the
// lower-case fill ones. A single template body then serves both colours. A member added to one
// specialisation is needed in the other as well, because the shared bodies are instantiated for
// both.
template <>
struct ColorKind<true>
{
    static constexpr OperatorType components = OperatorType_SC, pattern = OperatorType_SCN,
                                  gray = OperatorType_G, rgb = OperatorType_RG, cmyk = OperatorType_K;
    static constexpr Token::GSParameter spaceBit = Token::GSParamStrokeColorSpace;
    static constexpr Token::GSParameter colorBit = Token::GSParamStrokeColor;
    typedef Operator_CS SpaceOp;
    typedef Operator_SC ComponentsOp;
    typedef Operator_SCN PatternOp;
    typedef Operator_G GrayOp;
    typedef Operator_RG RGBOp;
    typedef Operator_K CMYKOp;
};

template <>
struct ColorKind<false>
{
    static constexpr OperatorType components = OperatorType_sc, pattern = OperatorType_scn,
                                  gray = OperatorType_g, rgb = OperatorType_rg, cmyk = OperatorType_k;
    static constexpr Token::GSParameter spaceBit = Token::GSParamFillColorSpace;
    static constexpr Token::GSParameter colorBit = Token::GSParamFillColor;
    typedef Operator_cs SpaceOp;
    typedef Operator_sc ComponentsOp;
    typedef Operator_scn PatternOp;
    typedef Operator_g GrayOp;
    typedef Operator_rg RGBOp;
    typedef Operator_k CMYKOp;
};

// The comparison is exact, with no tolerance, so a colour that differs by a rounding error counts
// as a change. Lists of different length differ, and a NaN equals nothing, itself included; hence
// the negated == test.
bool SameColor(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// Takes ownership of an operator that must come straight from new, and gives the makers of
// different operator types one common pointer type.
std::unique_ptr<Operator> Own(Operator* op)
{
    return std::unique_ptr<Operator>(op);
}

// The device operator that writes a colour of a default working space:
// gray, RGB or CMYK by the number of components.
template <bool Stroke>
std::unique_ptr<Operator> DeviceOperator(const std::vector<double>& c)
{
    typedef ColorKind<Stroke> K;
    // The default case reads c[0] to c[3], so the caller must pass 1, 3 or 4 components; an empty
    // list or one of 2 would be read past its end. WriteColor keeps to this by checking the count
    // against the space first.
    switch (c.size()) {
    case 1:
        return Own(new typename K::GrayOp(c[0]));
    case 3:
        return Own(new typename K::RGBOp(c[0], c[1], c[2]));
    default:
        return Own(new typename K::CMYKOp(c[0], c[1], c[2], c[3]));
    }
}

// Picks out the working spaces that the device operators may stand for. Another space has to be
// selected by name from the resources, as WriteColor does.
bool IsDefaultSpace(ColorSpace space)
{
    return space == GetDefaultGrayCS() || space == GetDefaultRGBCS() || space == GetDefaultCMYKCS();
}

} // namespace

template <bool Stroke>
ADP::ColorSpacePtr PathToken::LocateColor(OpIt& spaceAt, OpIt& colourAt, std::vector<double>& components) const
{
    typedef ColorKind<Stroke> K;
    CheckNotNull();
    components.clear();
    const OpIt end = m_Content->GetOperators().end();
    const OpIt start = SearchStart();
    // The space and the colour are searched for separately, because one operator may set both or
    // two may share the work. After "1 0 0 rg" both positions are the rg; after "/CS0 cs 0.2 sc"
    // the space comes from the cs and the colour from the sc.
    spaceAt = start == end ? end : GetParamChangingOp(start, K::spaceBit);
    colourAt = start == end ? end : GetParamChangingOp(start, K::colorBit);

    const ADP::Dictionary_ResourcePtr resources = m_Content->GetResources();
    ADP::ColorSpacePtr space;
    const OperatorType spaceType = spaceAt == end ? OperatorType_Null : (*spaceAt)->m_Type;
    // With no setting operator the initial graphics state applies, whose colour space is
    // DeviceGray. The gray, RGB and CMYK operators each imply their space, so no name has to be
    // looked up for them.
    if (spaceAt == end || spaceType == K::gray) {
        space = GetDeviceGrayCS(resources, *m_Core);
    } else if (spaceType == K::rgb) {
        space = GetDeviceRGBCS(resources, *m_Core);
    } else if (spaceType == K::cmyk) {
        space = GetDeviceCMYKCS(resources, *m_Core);
    } else {
        // The cast is unchecked: whatever sets the space bit and is not a gray, RGB or CMYK
        // operator is taken to be the operator that selects a space by name. A new kind of
        // space-setting operator would need its own branch before this one.
        const std::string& name = static_cast<const typename K::SpaceOp*>(*spaceAt)->m_ColorSpace;
        if (COS::IsCSNameDeviceGray(name, false)) {
            space = GetDeviceGrayCS(resources, *m_Core);
        } else if (COS::IsCSNameDeviceRGB(name, false)) {
            space = GetDeviceRGBCS(resources, *m_Core);
        } else if (COS::IsCSNameDeviceCMYK(name, false)) {
            space = GetDeviceCMYKCS(resources, *m_Core);
        } else if (name == "Pattern") {
            // A pattern has no components to convert, so the search ends here with an error.
            // ReadColor and WriteColor both pass through this method, so neither gets past a
            // Pattern space named directly in the content.
            FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE);
        } else {
            if (resources.IsEmpty())
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            const ADP::Memory::AutoLockPtr pin(resources);
            const auto& spaces = resources->colorSpace.values;
            const auto found = spaces.find(name);
            // The content names a space that the resources do not hold, or hold as an empty entry.
            // This is reported apart from the case above, where there are no resources at all.
            if (found == spaces.end() || found->second.IsEmpty())
                FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
            space = found->second;
        }
    }

    const OperatorType colourType = colourAt == end ? OperatorType_Null : (*colourAt)->m_Type;
    if (colourType == K::components) {
        const auto* op = static_cast<const typename K::ComponentsOp*>(*colourAt);
        // At most 4 components are taken, whatever count the operator states: a count of 3 gives 3
        // values, a count of 6 gives the first 4.
        components.assign(op->m_Components.begin(), op->m_Components.begin() + std::min<std::size_t>(op->m_ComponentCount, 4));
    } else if (colourType == K::pattern) {
        components = static_cast<const typename K::PatternOp*>(*colourAt)->m_Components;
    } else if (colourType == K::gray) {
        components = {static_cast<const typename K::GrayOp*>(*colourAt)->m_Gray};
    } else if (colourType == K::rgb) {
        const auto* op = static_cast<const typename K::RGBOp*>(*colourAt);
        components = {op->m_Red, op->m_Green, op->m_Blue};
    } else if (colourType == K::cmyk) {
        const auto* op = static_cast<const typename K::CMYKOp*>(*colourAt);
        components = {op->m_Cyan, op->m_Magenta, op->m_Yellow, op->m_Black};
    } else {
        // Reached when nothing set the colour, or when the last operator to affect it selected a
        // space without giving components. Selecting a space resets the colour to that space's
        // initial one, so older components must not be used.
        Colors::GetDefaultColor(space, components);
    }
    return space;
}

ADP::ColorSpacePtr PathToken::GetStrokeColor(OpIt& spaceAt, OpIt& colourAt, std::vector<double>& components) const
{
    return LocateColor<true>(spaceAt, colourAt, components);
}

ADP::ColorSpacePtr PathToken::GetFillColor(OpIt& spaceAt, OpIt& colourAt, std::vector<double>& components) const
{
    return LocateColor<false>(spaceAt, colourAt, components);
}

ADP::FunctionPtr PathToken::FindColorFunction(OpIt& where, bool undercolorRemoval) const
{
    Content::Operators& ops = m_Content->GetOperators();
    const OpIt end = ops.end();
    const ADP::Dictionary_ResourcePtr resources = m_Content->GetResources();
    if (resources.IsEmpty()) {
        where = end;
        return ADP::FunctionPtr();
    }
    // A deleted token has no level to search, as the walk refuses it.
    CheckNotNull();
    // The first operator has nothing in front of it, and std::prev below would step out of the
    // list. The caller gets the end of the list and an empty function, as when no gs sets one.
    if (m_Op == ops.begin()) {
        where = end;
        return ADP::FunctionPtr();
    }
    // The nearest gs of the level that sets the function, from the content's
    // index: the gs the walk back over every earlier gs stops at, a gs
    // naming no ExtGState passed as setting nothing (one whose ExtGState
    // cannot be read is found, and fails below as the walk fails there).
    const GSParameterTable::Row* row =
        GSParameterTable::RowOf(undercolorRemoval ? GSParamUndercolorRemoval : GSParamBlackGeneration);
    if (row == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    where = m_Content->GetParamSetterIndex().FindGS(std::prev(m_Op), *row);
    if (where == end)
        return ADP::FunctionPtr();
    // The position comes from an index and not from a walk over the operators, so the operator is
    // checked to be a gs before the cast below relies on it.
    const Operator* op = *where;
    if (op == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    if (op->m_Type != OperatorType_gs)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>(op->m_Type));
    const auto& states = resources->extGState.values;
    const auto found = states.find(static_cast<const Operator_gs*>(op)->m_Name);
    if (found == states.end() || found->second.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const ADP::Dictionary_GraphicsStateParameter& gs = *found->second;
    const ADP::FunctionPtr& function2 = undercolorRemoval ? gs.UCR2_Function : gs.BG2_Function;
    const ADP::NamePtr& name2 = undercolorRemoval ? gs.UCR2_Name : gs.BG2_Name;
    const ADP::FunctionPtr& function = undercolorRemoval ? gs.UCR : gs.BG;
    // The order of these tests is the precedence PDF gives the entries: UCR2 or BG2 wins over UCR
    // or BG when a state holds both. The older entry is therefore looked at last.
    if (!function2.IsEmpty())
        return function2;
    if (!name2.IsEmpty()) {
        // The name Default stands for the device's own function, returned here as an empty
        // pointer, the same result as when no gs applies. Another name in this place is malformed.
        if (name2->value == "Default")
            return ADP::FunctionPtr();
        FOLVEX_THROW(ERR_PDF_SYNTAX, name2->value);
    }
    // The gs was found because it sets this parameter, so a state with none of the three entries
    // contradicts the search and is not treated as "no function".
    if (function.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return function;
}

ADP::FunctionPtr PathToken::GetUCR(OpIt& where) const
{
    return FindColorFunction(where, true);
}

ADP::FunctionPtr PathToken::GetBG(OpIt& where) const
{
    return FindColorFunction(where, false);
}

template <bool Stroke>
std::vector<double> PathToken::ReadColor(ColorSpace space) const
{
    CheckNotNull();
    OpIt spaceAt, colourAt, where;
    std::vector<double> components;
    const ADP::ColorSpacePtr current = LocateColor<Stroke>(spaceAt, colourAt, components);
    // The position is not needed here, so both calls write to the same variable. The functions go
    // along because a conversion from RGB to CMYK may depend on them; an empty one means none is
    // set.
    const ADP::FunctionPtr ucr = GetUCR(where);
    const ADP::FunctionPtr bg = GetBG(where);
    std::vector<double> converted;
    m_Core->m_Colors.ConvertColor(current, components, space, converted, ucr, bg);
    return converted;
}

std::vector<double> PathToken::GetStrokeColor(ColorSpace space) const
{
    return ReadColor<true>(space);
}

std::vector<double> PathToken::GetFillColor(ColorSpace space) const
{
    return ReadColor<false>(space);
}

// Works in a fixed order: check the input, stop if the colour is already in effect, restore the
// old values behind the token, then write the new ones. The restoring comes first because it
// clones the old operators, which the later steps may replace or erase.
template <bool Stroke>
void PathToken::WriteColor(ColorSpace space, const std::vector<double>& components)
{
    typedef ColorKind<Stroke> K;
    CheckNotNull();
    if (components.size() != Colors::GetCompNum(space))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (double c : components)
        if (!std::isfinite(c))
            FOLVEX_THROW(ERR_WRONG_PARAM);
    // The colour in effect is converted into the requested space before the comparison, so an
    // equal colour set through another space also leaves the content untouched.
    if (SameColor(Stroke ? GetStrokeColor(space) : GetFillColor(space), components))
        return;

    Content::Operators& ops = m_Content->GetOperators();
    const OpIt end = ops.end();
    OpIt spaceAt, colourAt, where;
    std::vector<double> currentComponents;
    const ADP::ColorSpacePtr current = LocateColor<Stroke>(spaceAt, colourAt, currentComponents);
    const ADP::FunctionPtr ucr = GetUCR(where);
    const ADP::FunctionPtr bg = GetBG(where);
    // These positions are taken once and used after operators have been inserted around them, so
    // the code depends on the operator list keeping its iterators valid across inserts and
    // replacements.
    const OpIt first = GetTokenFirstOpIt();
    const OpIt after = std::next(GetTokenLastOpIt());
    const OpIt start = SearchStart();
    // An operator may be changed in place when no q enclosing the token lies
    // between (its Q would pass the change on) and nothing up to the token
    // sees the parameter.
    const auto inPlace = [&](const OpIt& at, GSParameter bit) {
        // The test for the end comes first, as std::next has no meaning there.
        return at != end && !PassesEnclosingQ(start, at) && IsGSParmSafeToChange(bit, std::next(at), m_Op);
    };

    // Later operators that read the old colour get it back.
    OpIt colourRestored = end;
    // With "1 0 0 RG", token A, token B, and A set to 0 0 1 by a device operator, the result is "0
    // 0 1 RG", A, "1 0 0 RG", B. If no operator had set the colour, the initial black is written
    // out as gray 0.
    if (!IsGSParmSafeToChange(K::colorBit, after, end))
        colourRestored = m_Content->InsertOperator(
            after, colourAt == end ? Own(new typename K::GrayOp(0.0)) : (*colourAt)->Clone());

    const bool deviceOperators = MatchNewCSToDeviceCS() && IsDefaultSpace(space);
    if (!Colors::IsEqualCS(space, current)) {
        // And the old space, unless the copy above set it already (a copy of
        // the operator that set both).
        const bool copiedBoth = colourRestored != end && spaceAt == colourAt;
        // The old space goes in front of the restored colour, because selecting a space resets the
        // colour; the other way round the restored components would be lost.
        if (!copiedBoth && !IsGSParmSafeToChange(K::spaceBit, after, end))
            m_Content->InsertOperator(colourRestored != end ? colourRestored : after,
                                      spaceAt == end ? Own(new typename K::GrayOp(0.0)) : (*spaceAt)->Clone());

        // An empty colourOp means that spaceOp sets space and colour at once. The branches below
        // rely on this to decide whether a second operator has to be placed.
        std::unique_ptr<Operator> spaceOp, colourOp;
        if (deviceOperators) {
            spaceOp = DeviceOperator<Stroke>(components);
        } else {
            std::string name;
            ADP::ColorSpacePtr target;
            const ADP::Dictionary_ResourcePtr resources = m_Content->GetResources();
            // An equal space already among the resources is reused under its name, and the first
            // match ends the search. A new resource is made only when none matches.
            if (!resources.IsEmpty())
                for (const auto& entry : resources->colorSpace.values)
                    if (!entry.second.IsEmpty() && Colors::IsEqualCS(space, entry.second)) {
                        name = entry.first;
                        target = entry.second;
                        break;
                    }
            if (target.IsEmpty()) {
                target = m_Core->m_Colors.CreateColorSpace(space);
                name = m_Content->AddResourceIfNotExists(target);
            }
            std::vector<double> converted;
            // The components are given in the working space but will be read in the resource's
            // space, so they are converted to the latter before being written.
            m_Core->m_Colors.ConvertColor(space, components, target, converted, ucr, bg);
            spaceOp = Own(new typename K::SpaceOp(name));
            colourOp = Own(new typename K::ComponentsOp(converted));
        }

        if (inPlace(spaceAt, K::spaceBit)) {
            if (colourAt == end) {
                m_Content->ReplaceOperator(spaceAt, std::move(spaceOp));
                if (colourOp)
                    m_Content->InsertOperator(std::next(spaceAt), std::move(colourOp));
            } else if (!colourOp) {
                // The device operator sets the colour too, so an old components operator left
                // behind it would override the new colour. "/CS0 CS 0.3 SC" becomes "1 0 0 RG",
                // with the SC erased.
                m_Content->ReplaceOperator(spaceAt, std::move(spaceOp));
                if (colourAt != spaceAt)
                    m_Content->EraseOperator(colourAt);
            } else {
                // When one operator set both, the space is inserted in front and the components
                // take its place: "0.5 G" becomes "/CS0 CS" followed by the new SC.
                if (spaceAt == colourAt)
                    m_Content->InsertOperator(colourAt, std::move(spaceOp));
                else
                    m_Content->ReplaceOperator(spaceAt, std::move(spaceOp));
                m_Content->ReplaceOperator(colourAt, std::move(colourOp));
            }
        } else if (inPlace(colourAt, K::colorBit)) {
            // The space operator must stay as it is, but the colour operator may change, so the
            // new space is selected at the colour operator's position, ahead of the new
            // components.
            if (!colourOp) {
                m_Content->ReplaceOperator(colourAt, std::move(spaceOp));
            } else {
                m_Content->InsertOperator(colourAt, std::move(spaceOp));
                m_Content->ReplaceOperator(colourAt, std::move(colourOp));
            }
        } else {
            // Nothing old may be changed. Both inserts go in front of the same position, so the
            // second lands behind the first: space, components, token.
            m_Content->InsertOperator(first, std::move(spaceOp));
            if (colourOp)
                m_Content->InsertOperator(first, std::move(colourOp));
        }
        return;
    }

    // The space stays: one operator sets the colour.
    std::unique_ptr<Operator> op;
    bool device = false;
    if (deviceOperators) {
        // An operator between spaceAt and the token still uses the space, so the operator that
        // selects it is kept. The requested space equals the current one, so the components are
        // valid in it unconverted.
        if (spaceAt != end && !IsGSParmSafeToChange(K::spaceBit, std::next(spaceAt), m_Op)) {
            op = Own(new typename K::ComponentsOp(components));
        } else {
            op = DeviceOperator<Stroke>(components);
            device = true;
        }
    } else {
        std::vector<double> converted;
        m_Core->m_Colors.ConvertColor(space, components, current, converted, ucr, bg);
        op = Own(new typename K::ComponentsOp(converted));
    }
    if (inPlace(spaceAt, K::spaceBit)) {
        if (device) {
            // The device operator takes over both jobs, so a separate old components operator has
            // to go, or it would override the new colour on the way to the token.
            m_Content->ReplaceOperator(spaceAt, std::move(op));
            if (colourAt != spaceAt && colourAt != end)
                m_Content->EraseOperator(colourAt);
        } else if (colourAt == end || colourAt == spaceAt) {
            // The operator that selects the space stays: replacing it by the
            // components alone would drop the space.
            m_Content->InsertOperator(std::next(spaceAt), std::move(op));
        } else {
            m_Content->ReplaceOperator(colourAt, std::move(op));
        }
    } else if (inPlace(colourAt, K::colorBit)) {
        // Components alone in place of the operator that also selects the
        // space would drop the space: they go in after it.
        if (!device && colourAt == spaceAt)
            m_Content->InsertOperator(std::next(colourAt), std::move(op));
        else
            m_Content->ReplaceOperator(colourAt, std::move(op));
    } else {
        // Neither old operator may be changed, so the new one stands directly in front of the
        // token. What later operators need was already put back behind it.
        m_Content->InsertOperator(first, std::move(op));
    }
}

void PathToken::SetStrokeColor(ColorSpace space, const std::vector<double>& components)
{
    WriteColor<true>(space, components);
}

void PathToken::SetFillColor(ColorSpace space, const std::vector<double>& components)
{
    WriteColor<false>(space, components);
}

void PathToken::ResetPropertiesToDefaults()
{
    CheckNotNull();
    // The base class resets its own properties first. The line style setters below return early
    // when the default is already in effect, so for such a property no operator is added.
    Token::ResetPropertiesToDefaults();
    const std::vector<double> black = {0.0, 0.0, 0.0};
    SetStrokeColor(GetDefaultRGBCS(), black);
    SetFillColor(GetDefaultRGBCS(), black);
    SetLineWidth(1.0);
    SetLineCap(LineCapStyle::Butt);
    SetLineJoin(LineJoinStyle::Miter);
    SetMiterLimit(10.0);
    SetLineDashPattern(LineDashPattern());
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
