#include "Folvex/DAL/Rendering/MeshColors.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

MeshColors::MeshColors(Core& core, const Renderer::ShadingFrame& frame, ColorSpace target)
    : m_Core(core), m_Frame(frame), m_Target(target),
      m_Parametric(!frame.m_Function.IsEmpty() || !frame.m_Functions.IsEmpty()),
      m_Components(Colors::GetCompNum(frame.m_Space)), m_Channels(Colors::GetCompNum(target))
{
    // A colour space of no components (an ICC profile of /N 0) gives no
    // colours to interpolate: every table sized from it would be empty.
    if (m_Components == 0)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
}

std::vector<double> MeshColors::Convert(const std::vector<double>& colors) const
{
    const std::size_t count = m_Components > 0 ? colors.size() / m_Components : 0;
    std::vector<double> converted(count * m_Channels, 0.0);
    if (count > 0)
        m_Core.m_Colors.ConvertColor(m_Frame.m_Space, colors.data(), std::uint32_t(count * m_Components),
                                        m_Target, converted.data(), std::uint32_t(converted.size()),
                                        ADP::FunctionPtr(), ADP::FunctionPtr());
    for (double& v : converted)
        v = Clamp(v);
    return converted;
}

std::vector<double> MeshColors::Ramp(double t0, double t1, unsigned entries) const
{
    std::vector<double> colors;
    colors.reserve(std::size_t(entries) * m_Components);
    std::vector<double> input(1);
    std::vector<double> output;
    const Functions& functions = m_Core.GetFunctions();
    for (unsigned i = 0; i < entries; ++i)
    {
        input[0] = entries > 1 ? t0 + (t1 - t0) * double(i) / double(entries - 1) : t0;
        if (!m_Frame.m_Function.IsEmpty())
        {
            functions.Execute(m_Frame.m_Function, input, output);
            // A function of fewer outputs than the space has components
            // leaves the others at 0.
            output.resize(m_Components, 0.0);
            colors.insert(colors.end(), output.begin(), output.end());
        }
        else
            for (unsigned j = 0; j < m_Components; ++j)
                colors.push_back(functions.Execute(m_Frame.m_Functions->at(j), input));
    }
    return Convert(colors);
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
