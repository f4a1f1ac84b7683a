// The colour operators: selecting the stroke and fill colour spaces, and
// applying colours, converted once into the target's model and cached by the
// name through which their space was selected.
#include "Folvex/COS/ColorSpaceNames.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// Carries the colour operators from their operands to the painters. A stroke flag picks the side,
// a colour space is set together with the name its colours are cached under, and ApplyColor
// converts the components through m_ColorCache and hands the result to that side's painter. The
// space has to be in force first, because ApplyColor reads space and name from the renderer.
// Pattern spaces branch off early: they choose a tiling or a shading from the resources and leave
// the state's colour alone. Operators met while a clip is pending or the colours are locked are
// dropped.
std::string Renderer::FamilyName(ADP::ColorSpace::Type family)
{
    switch (family)
    {
    case ADP::ColorSpace::Type::DeviceGray:
        return "DeviceGray";
    case ADP::ColorSpace::Type::DeviceRGB:
        return "DeviceRGB";
    case ADP::ColorSpace::Type::DeviceCMYK:
        return "DeviceCMYK";
    case ADP::ColorSpace::Type::Pattern:
        return "Pattern";
    // Families outside these four have no name here, and ApplyColor takes an empty name as a sign
    // not to cache.
    default:
        return std::string();
    }
}

// Sets the side's space and name together but applies no colour. The state's colour still belongs
// to the previous space until the caller runs ApplyColor, as SelectColorSpace does with the
// initial colour and the g, rg and k families do with their operands.
void Renderer::SelectDeviceColorSpace(Core& core, ADP::Dictionary_ResourcePtr resources,
                                      ADP::ColorSpace::Type family, bool stroke)
{
    ADP::ColorSpacePtr space;
    switch (family)
    {
    case ADP::ColorSpace::Type::DeviceGray:
        space = GetDeviceGrayCS(resources, core);
        break;
    case ADP::ColorSpace::Type::DeviceRGB:
        space = GetDeviceRGBCS(resources, core);
        break;
    // Whatever is neither gray nor RGB ends up here, so callers have to pass one of the three
    // device families.
    default:
        space = GetDeviceCMYKCS(resources, core);
        break;
    }
    // A Default space of the resources stands in without a name: its
    // colours are not cached.
    const std::string name = space->Family == family ? FamilyName(family) : std::string();
    (stroke ? m_State.m_StrokeColorSpace : m_State.m_FillColorSpace) = space;
    (stroke ? m_StrokeColorSpaceName : m_FillColorSpaceName) = name;
}

// Selects a space wholly or not at all: the steps run in a lambda, and a throw from one of them
// puts back space, name and colour before it goes on to the caller. On success the side has no
// pattern, and its colour is the initial one of the space unless that is a Pattern.
void Renderer::SelectColorSpace(Core& core, ADP::Dictionary_ResourcePtr resources, const std::string& name,
                                bool stroke)
{
    // These refer to the same members that SelectDeviceColorSpace writes, so the family test
    // further down sees the space it has set.
    ADP::ColorSpacePtr& space = stroke ? m_State.m_StrokeColorSpace : m_State.m_FillColorSpace;
    std::string& spaceName = stroke ? m_StrokeColorSpaceName : m_FillColorSpaceName;
    const auto select = [&] {
        space = ADP::ColorSpacePtr();
        spaceName.clear();
        // Names in full only: the abbreviations belong to inline images.
        if (COS::IsCSNameDeviceGray(name, false))
            SelectDeviceColorSpace(core, resources, ADP::ColorSpace::Type::DeviceGray, stroke);
        else if (COS::IsCSNameDeviceRGB(name, false))
            SelectDeviceColorSpace(core, resources, ADP::ColorSpace::Type::DeviceRGB, stroke);
        else if (COS::IsCSNameDeviceCMYK(name, false))
            SelectDeviceColorSpace(core, resources, ADP::ColorSpace::Type::DeviceCMYK, stroke);
        else if (name == "Pattern")
        {
            space = ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::Pattern));
            spaceName = name;
        }
        else
        {
            // A missing dictionary and a missing entry raise the same error. By then space and
            // name are already empty, so the side depends on the catch block to get them back.
            if (resources.IsEmpty())
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            const auto& spaces = resources->colorSpace.values;
            const auto found = spaces.find(name);
            if (found == spaces.end())
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            space = found->second;
            spaceName = name;
        }
        // The initial colour goes through ApplyColor like an operand and so reaches the cache and
        // the painter. Under a Pattern space that call would throw for the empty pattern name, and
        // the previous colour is kept instead.
        if (space->Family != ADP::ColorSpace::Type::Pattern)
        {
            std::vector<double> initial;
            Colors::GetDefaultColor(space, initial);
            ApplyColor(core, resources, initial, std::string(), stroke);
        }
        // The patterns go last, after the steps that can throw. The copies taken below do not
        // include them, so clearing them sooner would lose the side's pattern when the new space
        // cannot be read.
        if (stroke)
        {
            m_State.m_StrokeTilingPattern = ADP::Stream_Pattern_Type1Ptr();
            m_State.m_StrokeShadingPattern = ADP::Dictionary_Pattern_Type2Ptr();
        }
        else
        {
            m_State.m_FillTilingPattern = ADP::Stream_Pattern_Type1Ptr();
            m_State.m_FillShadingPattern = ADP::Dictionary_Pattern_Type2Ptr();
        }
    };
    // A space that is missing or cannot be read leaves the side's space,
    // name and colour as they were, as other readers keep them: the colours
    // set after it then apply to the space in force rather than to none.
    std::vector<double>& color = stroke ? m_State.m_StrokeColor : m_State.m_FillColor;
    const ADP::ColorSpacePtr previous = space;
    const std::string previousName = spaceName;
    const std::vector<double> previousColor = color;
    try
    {
        select();
    }
    catch (...)
    {
        space = previous;
        spaceName = previousName;
        color = previousColor;
        // The painters hold converted colours of their own, which putting back the vector does not
        // reach, so both are set again from the state.
        SetPainterColors(m_State.m_StrokeColor, m_State.m_FillColor);
        throw;
    }
}

// The side must already have a space, since its family is read at once. Errors leave by exception,
// and a caller that needs the old state back has to save it, as SelectColorSpace does.
void Renderer::ApplyColor(Core& core, ADP::Dictionary_ResourcePtr resources, const std::vector<double>& components,
                          const std::string& pattern, bool stroke)
{
    ADP::ColorSpacePtr& space = stroke ? m_State.m_StrokeColorSpace : m_State.m_FillColorSpace;
    const std::string& spaceName = stroke ? m_StrokeColorSpaceName : m_FillColorSpaceName;

    if (space->Family == ADP::ColorSpace::Type::Pattern)
    {
        // SC and sc pass an empty name, so under a Pattern space they end here.
        if (pattern.empty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
        if (resources.IsEmpty())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        ADP::Stream_Pattern_Type1Ptr& tiling = stroke ? m_State.m_StrokeTilingPattern : m_State.m_FillTilingPattern;
        ADP::Dictionary_Pattern_Type2Ptr& shading =
            stroke ? m_State.m_StrokeShadingPattern : m_State.m_FillShadingPattern;
        const auto& tilings = resources->pattern.first;
        const auto& shadings = resources->pattern.second;
        // Tilings are searched first, so a name found in both maps means the tiling. Setting one
        // kind empties the other, which leaves a side with at most one pattern.
        const auto tilingFound = tilings.find(pattern);
        if (tilingFound != tilings.end())
        {
            tiling = tilingFound->second;
            shading = ADP::Dictionary_Pattern_Type2Ptr();
        }
        else
        {
            const auto shadingFound = shadings.find(pattern);
            if (shadingFound == shadings.end())
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            shading = shadingFound->second;
            tiling = ADP::Stream_Pattern_Type1Ptr();
        }
        // The colour of an uncoloured pattern's tiles, for both sides.
        if (!components.empty() && !tiling.IsEmpty())
        {
            // The components are read in the base of the Pattern space: 1 0 0 /P0 SCN over a
            // DeviceRGB base gives {1, 0, 0} on an RGB target. A shading, or a tiling without
            // components, leaves both pattern colours as they were.
            std::vector<double> converted;
            core.m_Colors.ConvertColor(space->PatternParams.Base, components, m_ColorSpace, converted,
                                       m_State.m_UndercolorRemoval, m_State.m_BlackGeneration);
            m_StrokePatternColor = converted;
            m_FillPatternColor = converted;
        }
        return;
    }

    if (components.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (components.size() != Colors::GetCompNum(space))
    {
        // A colour of another count than its space: the device space of
        // that count stands in, keeping the name.
        ADP::ColorSpace::Type family;
        // For example, 0.5 sc under DeviceRGB brings one component instead of three and is read as
        // gray. Two components, or more than four, fit no device space and throw while the side's
        // space is still unchanged.
        switch (components.size())
        {
        case 1:
            family = ADP::ColorSpace::Type::DeviceGray;
            break;
        case 3:
            family = ADP::ColorSpace::Type::DeviceRGB;
            break;
        case 4:
            family = ADP::ColorSpace::Type::DeviceCMYK;
            break;
        default:
            FOLVEX_THROW(ERR_PDF_SYNTAX, components.size());
        }
        space = ADP::ColorSpacePtr(new ADP::ColorSpace(family));
    }

    std::vector<double>& color = stroke ? m_State.m_StrokeColor : m_State.m_FillColor;
    // The components are part of the key, so 0.5 and 0.5 0.5 0.5 under the same name are separate
    // entries.
    const std::pair<std::vector<double>, std::string> key(components, spaceName);
    const auto cached = m_ColorCache.find(key);
    if (cached != m_ColorCache.end())
        color = cached->second;
    else
    {
        // Converting into a local first means that a conversion that throws leaves the state's
        // colour untouched.
        std::vector<double> converted;
        core.m_Colors.ConvertColor(space, components, m_ColorSpace, converted, m_State.m_UndercolorRemoval,
                                   m_State.m_BlackGeneration);
        color = converted;
        // Different Default spaces would share the empty name, and equal components could then
        // fetch a colour converted from the wrong space.
        if (!spaceName.empty())
        {
            // The size is tested before the insertion and with >, so the cache can hold
            // MaxColorCacheEntries + 1 colours. The next new colour then empties it and becomes
            // its single entry.
            if (m_ColorCache.size() > MaxColorCacheEntries)
                m_ColorCache.clear();
            m_ColorCache.emplace(key, converted);
        }
    }

    GetColorModel(m_ColorSpace);
    // A target with alpha forms its painter colours when it paints, with the
    // constant alpha of the state.
    if (!m_HasAlpha)
        VisitChain([&](auto& chain) {
            // The colour type differs with the chain, hence the generic lambda. The alpha of 255
            // is full opacity, and if MakePainterColor returns false the painter keeps the colour
            // it had.
            typename std::remove_reference<decltype(chain)>::type::color_type painterColor;
            if (MakePainterColor(color, 255, painterColor))
                (stroke ? chain.stroke : chain.fill).color(painterColor);
        });
}

// This entry and its fill counterpart skip the guard of the operators below: they apply the colour
// even with a clip pending or the colours locked, so that decision is the caller's.
void Renderer::ProcessOperator_SC_Common(Core& core, ADP::Dictionary_ResourcePtr resources,
                                         const std::vector<double>& components, const std::string& pattern)
{
    ApplyColor(core, resources, components, pattern, true);
}

void Renderer::ProcessOperator_sc_Common(Core& core, ADP::Dictionary_ResourcePtr resources,
                                         const std::vector<double>& components, const std::string& pattern)
{
    ApplyColor(core, resources, components, pattern, false);
}

// Also within an uncoloured pattern's cell, whose colour is the pattern's.
#define FOLVEX_COLOUR_GUARD()                     \
    if (m_ClipPending || ColorsLocked())          \
        return

void Renderer::ProcessOperator_CS(Core& core, ADP::Dictionary_ResourcePtr resources,
                                  const ADP::Content::Operator_CS& op)
{
    // The macro returns from this method, and the operator is lost, not postponed: after 0 0 m W 1
    // 0 0 rg n the fill is still black.
    FOLVEX_COLOUR_GUARD();
    SelectColorSpace(core, resources, op.m_ColorSpace, true);
}

void Renderer::ProcessOperator_cs(Core& core, ADP::Dictionary_ResourcePtr resources,
                                  const ADP::Content::Operator_cs& op)
{
    FOLVEX_COLOUR_GUARD();
    SelectColorSpace(core, resources, op.m_ColorSpace, false);
}

void Renderer::ProcessOperator_SC(Core& core, ADP::Dictionary_ResourcePtr resources,
                                  const ADP::Content::Operator_SC& op)
{
    FOLVEX_COLOUR_GUARD();
    // The stated count is cut to the size of the container, so the copy cannot run past its end,
    // and elements beyond the count are left out.
    const std::size_t count = std::min<std::size_t>(op.m_ComponentCount, op.m_Components.size());
    ApplyColor(core, resources, std::vector<double>(op.m_Components.begin(), op.m_Components.begin() + count),
               std::string(), true);
}

void Renderer::ProcessOperator_sc(Core& core, ADP::Dictionary_ResourcePtr resources,
                                  const ADP::Content::Operator_sc& op)
{
    FOLVEX_COLOUR_GUARD();
    const std::size_t count = std::min<std::size_t>(op.m_ComponentCount, op.m_Components.size());
    ApplyColor(core, resources, std::vector<double>(op.m_Components.begin(), op.m_Components.begin() + count),
               std::string(), false);
}

void Renderer::ProcessOperator_SCN(Core& core, ADP::Dictionary_ResourcePtr resources,
                                   const ADP::Content::Operator_SCN& op)
{
    FOLVEX_COLOUR_GUARD();
    // Name and components may come together, as in 1 0 0 /P0 SCN. Under a Pattern space the
    // components tint the tiling; under other spaces the name is ignored.
    ApplyColor(core, resources, op.m_Components, op.m_Pattern, true);
}

void Renderer::ProcessOperator_scn(Core& core, ADP::Dictionary_ResourcePtr resources,
                                   const ADP::Content::Operator_scn& op)
{
    FOLVEX_COLOUR_GUARD();
    ApplyColor(core, resources, op.m_Components, op.m_Pattern, false);
}

void Renderer::ProcessOperator_G(Core& core, ADP::Dictionary_ResourcePtr resources,
                                 const ADP::Content::Operator_G& op)
{
    FOLVEX_COLOUR_GUARD();
    // Selecting comes first because ApplyColor works on the space in force: if that were still a
    // Pattern, the gray value would fail for want of a pattern name.
    SelectDeviceColorSpace(core, resources, ADP::ColorSpace::Type::DeviceGray, true);
    ApplyColor(core, resources, {op.m_Gray}, std::string(), true);
}

void Renderer::ProcessOperator_g(Core& core, ADP::Dictionary_ResourcePtr resources,
                                 const ADP::Content::Operator_g& op)
{
    FOLVEX_COLOUR_GUARD();
    SelectDeviceColorSpace(core, resources, ADP::ColorSpace::Type::DeviceGray, false);
    ApplyColor(core, resources, {op.m_Gray}, std::string(), false);
}

void Renderer::ProcessOperator_RG(Core& core, ADP::Dictionary_ResourcePtr resources,
                                  const ADP::Content::Operator_RG& op)
{
    FOLVEX_COLOUR_GUARD();
    SelectDeviceColorSpace(core, resources, ADP::ColorSpace::Type::DeviceRGB, true);
    // Should a Default space with another component count stand in, ApplyColor sees three
    // components and replaces it with plain DeviceRGB.
    ApplyColor(core, resources, {op.m_Red, op.m_Green, op.m_Blue}, std::string(), true);
}

void Renderer::ProcessOperator_rg(Core& core, ADP::Dictionary_ResourcePtr resources,
                                  const ADP::Content::Operator_rg& op)
{
    FOLVEX_COLOUR_GUARD();
    SelectDeviceColorSpace(core, resources, ADP::ColorSpace::Type::DeviceRGB, false);
    ApplyColor(core, resources, {op.m_Red, op.m_Green, op.m_Blue}, std::string(), false);
}

void Renderer::ProcessOperator_K(Core& core, ADP::Dictionary_ResourcePtr resources,
                                 const ADP::Content::Operator_K& op)
{
    FOLVEX_COLOUR_GUARD();
    SelectDeviceColorSpace(core, resources, ADP::ColorSpace::Type::DeviceCMYK, true);
    ApplyColor(core, resources, {op.m_Cyan, op.m_Magenta, op.m_Yellow, op.m_Black}, std::string(), true);
}

void Renderer::ProcessOperator_k(Core& core, ADP::Dictionary_ResourcePtr resources,
                                 const ADP::Content::Operator_k& op)
{
    FOLVEX_COLOUR_GUARD();
    SelectDeviceColorSpace(core, resources, ADP::ColorSpace::Type::DeviceCMYK, false);
    // When a Default space of another family stands in, the name is empty and each k converts its
    // four components afresh.
    ApplyColor(core, resources, {op.m_Cyan, op.m_Magenta, op.m_Yellow, op.m_Black}, std::string(), false);
}

#undef FOLVEX_COLOUR_GUARD

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
