// The gs operator: the parameters of a graphics-state resource copied into
// the current graphics state, key by key in a fixed order.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <map>
#include <vector>

#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// A line cap or join style: 0 to 2.
int LineStyle(const ADP::IntegerPtr& value)
{
    if (value->value < 0 || value->value > 2)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return static_cast<int>(value->value);
}

// An alpha as painting reads it: 0 to 1, so that a value a little above 1
// is opaque rather than wrapped round; a value that is no number leaves the
// old one.
void SetAlpha(const ADP::NumberPtr& value, double& alpha)
{
    const double number = value->GetAsDouble();
    if (std::isfinite(number))
        alpha = std::min(1.0, std::max(0.0, number));
}

// Black generation or undercolour removal: the first present of the
// function form, the name form (Default) and the older key's function.
// Colours converted under the old function are dropped from the cache.
void SetTransferFunction(const ADP::FunctionPtr& function, const ADP::NamePtr& name,
                         const ADP::FunctionPtr& older, ADP::FunctionPtr& current, bool& isDefault,
                         std::map<std::pair<std::vector<double>, std::string>, std::vector<double>>& cache)
{
    const ADP::FunctionPtr& chosen = !function.IsEmpty() ? function : older;
    if (function.IsEmpty() && !name.IsEmpty())
    {
        if (name->value != "Default")
            FOLVEX_THROW(ERR_PDF_SYNTAX, name->value);
        if (!current.IsEmpty())
            cache.clear();
        current = ADP::FunctionPtr();
        isDefault = true;
        return;
    }
    if (chosen.IsEmpty())
        return;
    if (!chosen.IsSameObject(current))
        cache.clear();
    current = chosen;
    isDefault = false;
}

} // namespace

int Renderer::BlendModeNumber(const std::vector<std::string>& names)
{
    typedef ADP::Dictionary_GraphicsStateParameter::BlendMode Mode;
    static const std::pair<const std::string*, int> table[] = {
        {&Mode::normal, 1},      {&Mode::multiply, 14},   {&Mode::screen, 15},     {&Mode::overlay, 16},
        {&Mode::darken, 17},     {&Mode::lighten, 18},    {&Mode::colorDodge, 19}, {&Mode::colorBurn, 20},
        {&Mode::hardLight, 21},  {&Mode::softLight, 22},  {&Mode::difference, 23}, {&Mode::exclusion, 24},
    };
    // The names in the order the file gives them: the first one drawn here
    // is the one that applies, as a writer listing fallbacks intends.
    for (const std::string& name : names)
        for (const auto& entry : table)
            if (*entry.first == name)
                return entry.second;
    return 1;
}

void Renderer::ProcessOperator_gs(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                  const ADP::Content::Operator_gs& op)
{
    if (!ParameterOperatorsAllowed())
        return;
    if (resources.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const auto& states = resources->extGState.values;
    const auto found = states.find(op.m_Name);
    if (found == states.end() || found->second.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const ADP::Dictionary_GraphicsStateParameterPtr parameters = found->second;
    ADP::Memory::AutoLockPtr pin(parameters);
    const ADP::Dictionary_GraphicsStateParameter& gs = *parameters;
    GraphicsState& state = m_State;

    if (!gs.LW.IsEmpty())
        state.m_LineWidth = gs.LW->GetAsDouble();
    if (!gs.LC.IsEmpty())
        state.m_LineCap = LineStyle(gs.LC);
    if (!gs.LJ.IsEmpty())
        state.m_LineJoin = LineStyle(gs.LJ);
    if (!gs.ML.IsEmpty())
        state.m_MiterLimit = gs.ML->GetAsDouble();
    if (!gs.D.IsEmpty())
    {
        const ADP::Dictionary_GraphicsStateParameter::DashPattern& dash = *gs.D;
        if (dash.size() != 1 || dash[0].first.IsEmpty() || dash[0].second.IsEmpty())
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        std::vector<double> lengths;
        for (const auto& length : *dash[0].first)
        {
            if (length.IsEmpty())
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            lengths.push_back(length->GetAsDouble());
        }
        state.m_DashArray.swap(lengths);
        state.m_DashPhase = dash[0].second->GetAsDouble();
    }
    if (!gs.RI.IsEmpty())
    {
        static const char* const intents[] = {"AbsoluteColorimetric", "RelativeColorimetric", "Saturation",
                                              "Perceptual"};
        const auto intent = std::find(std::begin(intents), std::end(intents), gs.RI->value);
        if (intent == std::end(intents))
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        state.m_RenderingIntent = static_cast<int>(intent - std::begin(intents));
    }
    if (!gs.OP.IsEmpty())
        state.m_StrokeOverprint = state.m_FillOverprint = gs.OP->value;
    if (!gs.op.IsEmpty())
        state.m_FillOverprint = gs.op->value;
    if (!gs.OPM.IsEmpty())
    {
        if (gs.OPM->value != 0 && gs.OPM->value != 1)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        state.m_OverprintMode = static_cast<std::uint8_t>(gs.OPM->value);
    }
    if (!gs.Font.IsEmpty())
    {
        const ADP::Dictionary_GraphicsStateParameter::FontAndSize& font = *gs.Font;
        if (font.size() != 1 || font[0].first.IsEmpty() || font[0].second.IsEmpty())
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        if (!font[0].first.IsSameObject(state.m_Font))
        {
            state.m_Font = font[0].first;
            ResynchroniseGlyphCache();
        }
        state.m_FontSize = font[0].second->GetAsDouble();
    }
    SetTransferFunction(gs.BG2_Function, gs.BG2_Name, gs.BG, state.m_BlackGeneration,
                        state.m_BlackGenerationDefault, m_ColorCache);
    SetTransferFunction(gs.UCR2_Function, gs.UCR2_Name, gs.UCR, state.m_UndercolorRemoval,
                        state.m_UndercolorRemovalDefault, m_ColorCache);
    if (!gs.BM.empty())
        state.m_BlendMode = BlendModeNumber(gs.BM);
    if (!gs.CA.IsEmpty())
        SetAlpha(gs.CA, state.m_StrokeAlpha);
    if (!gs.ca.IsEmpty())
        SetAlpha(gs.ca, state.m_FillAlpha);
    if (!gs.AIS.IsEmpty())
        state.m_AlphaIsShape = gs.AIS->value;

    // A dictionary without SMask leaves the soft mask in force: only an
    // explicit None removes it.
    if (!gs.SMask_Name.IsEmpty() && gs.SMask_SoftMask.IsEmpty())
    {
        if (gs.SMask_Name->value != "None")
            FOLVEX_THROW(ERR_PDF_SYNTAX, gs.SMask_Name->value);
        state.m_SoftMask = ADP::Dictionary_SoftMaskPtr();
        state.m_SoftMaskBuffer.reset();
        state.m_SoftMaskSize = {0, 0};
        ResetCoverageMask();
    }
    else if (!gs.SMask_SoftMask.IsEmpty())
    {
        const ADP::Dictionary_SoftMaskPtr mask = gs.SMask_SoftMask;
        if (mask->S == ADP::Dictionary_SoftMask::Subtype::Luminosity)
        {
            const ADP::Stream_XObject_FormPtr group = mask->G;
            if (group.IsEmpty())
                FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
            // A group form without group attributes is drawn without alpha
            // in the target's colour space over the backdrop, as other
            // readers mask with it; refusing it left the painting unmasked.
            if (!group->Group.IsEmpty() &&
                group->Group->S == ADP::Dictionary_GroupAttributes::Subtype::Transparency &&
                group->Group->CS.IsEmpty())
                FOLVEX_THROW(ERR_PDF_SYNTAX);
        }
        state.m_SoftMask = mask;
        LoadSoftMask(options, core, resources);
    }
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
