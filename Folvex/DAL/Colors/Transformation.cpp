/*
 * Wraps one Little CMS transform handle, made in the constructor and freed in the destructor. The
 * constructor also records the component counts and value scales of both profiles; the array form
 * of Transform relies on them to scale the input, run the engine and then correct the output in
 * place. The single-colour form goes through the array form.
 */
#include "Transformation.h"

#include <algorithm>
#include <cstddef>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Raised to 0 first, then lowered to 1; a value that is not a number becomes
// 0, so that nothing undefined reaches integer conversions later.
double ClampUnit(double value)
{
    // Comparisons with NaN are false, so the negated test catches it along with zero and
    // negatives; value <= 0.0 would let it through.
    if (!(value > 0.0))
        return 0.0;
    return value > 1.0 ? 1.0 : value;
}

// CMYK gives false here; its output is handled through the subtractive flag instead.
bool IsBounded(const Colors::Profile& profile)
{
    const cmsColorSpaceSignature signature = cmsGetColorSpace(profile.GetHandle());
    return signature == cmsSigGrayData || signature == cmsSigRgbData;
}

} // namespace

Transformation::Transformation(const Colors::Profile& source, bool sourceAlpha, const Colors::Profile& destination,
                               bool destinationAlpha, Output output)
    : m_SourceAlpha(sourceAlpha), m_DestinationAlpha(destinationAlpha), m_Clamped(output == Output::Clamped)
{
    const cmsUInt32Number sourceFormat = source.GetFormatLCMS(sourceAlpha);
    const cmsUInt32Number destinationFormat = destination.GetFormatLCMS(destinationAlpha);
    m_Transform = cmsCreateTransform(source.GetHandle(), sourceFormat, destination.GetHandle(), destinationFormat,
                                     INTENT_RELATIVE_COLORIMETRIC, 0);
    if (!m_Transform)
        FOLVEX_THROW(ERR_UNKNOWN);
    // The destructor does not run for an object whose constructor throws, so the handle has to be
    // freed here.
    try {
        std::tie(m_SourceComponents, m_SourceSubtractive) = source.GetInfo();
        std::tie(m_DestinationComponents, m_DestinationSubtractive) = destination.GetInfo();
    } catch (...) {
        cmsDeleteTransform(m_Transform);
        throw;
    }
    m_DestinationBounded = IsBounded(destination);
}

Transformation::~Transformation()
{
    cmsDeleteTransform(m_Transform);
}

void Transformation::Transform(const double* input, std::uint32_t count, double* output) const
{
    if (count == 0 || !input || !output)
        FOLVEX_THROW(ERR_WRONG_PARAM, input == nullptr, count, output == nullptr);
    // Strides count doubles per colour, alpha included: four components with alpha make 5.
    const std::size_t sourceStride = m_SourceComponents + (m_SourceAlpha ? 1 : 0);
    const std::size_t destinationStride = m_DestinationComponents + (m_DestinationAlpha ? 1 : 0);

    // The engine takes subtractive values in percent; the layer holds 0 to 1.
    std::vector<double> scaled;
    const double* engineInput = input;
    // The caller's input is const, so the scaling works on a copy: 0.25 becomes 25. The inner loop
    // stops before the alpha slot.
    if (m_SourceSubtractive) {
        scaled.assign(input, input + std::size_t(count) * sourceStride);
        for (std::size_t colour = 0; colour < count; ++colour)
            for (std::size_t c = 0; c < m_SourceComponents; ++c)
                scaled[colour * sourceStride + c] *= 100.0;
        engineInput = scaled.data();
    }

    // The engine writes straight into the caller's array, which must hold count times
    // destinationStride doubles.
    cmsDoTransform(m_Transform, engineInput, output, count);

    if (!m_DestinationSubtractive && !m_DestinationBounded)
        return;
    // For gray and RGB the divisor of 1 leaves only the clamping. A subtractive 104 becomes 1.04,
    // then 1 if clamped.
    const double divisor = m_DestinationSubtractive ? 100.0 : 1.0;
    for (std::size_t colour = 0; colour < count; ++colour)
        for (std::size_t c = 0; c < m_DestinationComponents; ++c) {
            double& value = output[colour * destinationStride + c];
            value = m_Clamped ? ClampUnit(value / divisor) : value / divisor;
        }
}

std::vector<double> Transformation::Transform(const double* input) const
{
    if (!input)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Sized by the stride, so that a transform with destination alpha does
    // not write past the end.
    std::vector<double> output(m_DestinationComponents + (m_DestinationAlpha ? 1 : 0), 0.0);
    // The count of 1 matches the single colour the vector has room for.
    Transform(input, 1, output.data());
    return output;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
