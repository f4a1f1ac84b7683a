// One Little CMS transform between two profiles, over arrays of doubles, made
// for one conversion call and destroyed at its end. Gray, RGB and CMYK
// values are 0 to 1 on both sides (CMYK travels through the engine in
// percent); Lab and XYZ values keep their natural units.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/noncopyable.hpp>
#include <lcms2.h>

#include "Folvex/DAL/Colors/Colors.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Transformation : private boost::noncopyable
{
public:
    // What becomes of gray, RGB and CMYK output beyond 0 to 1.
    enum class Output
    {
        Clamped,  // confined to 0 to 1, as every conversion of the layer wants it
        Unbounded // kept as the engine gives it, for taking a transform apart
    };

    // Relative colorimetric, alpha channels not copied by the engine. A
    // profile without a pixel format fails as Profile::GetFormatLCMS; a
    // transform the engine cannot make is ERR_UNKNOWN.
    Transformation(const Colors::Profile& source, bool sourceAlpha, const Colors::Profile& destination,
                   bool destinationAlpha, Output output = Output::Clamped);
    ~Transformation();

    // Converts count colours lying one after the other, each of the source
    // components plus an alpha value when the source has alpha; writes the
    // output likewise. Gray, RGB and CMYK output components are clamped to 0
    // to 1 unless the output is unbounded (CMYK still comes back from
    // percent); alpha values are neither written nor clamped. A count of 0 or an
    // empty pointer is ERR_WRONG_PARAM carrying whether the input is empty,
    // the count and whether the output is empty.
    void Transform(const double* input, std::uint32_t count, double* output) const;
    // One colour; the result holds one colour of the destination (its alpha
    // slot too when the destination has alpha, left 0). An empty input is
    // ERR_WRONG_PARAM.
    std::vector<double> Transform(const double* input) const;

    std::uint8_t GetSourceComponents() const { return m_SourceComponents; }
    std::uint8_t GetDestinationComponents() const { return m_DestinationComponents; }

private:
    cmsHTRANSFORM m_Transform = nullptr;
    std::uint8_t m_SourceComponents = 0;
    std::uint8_t m_DestinationComponents = 0;
    bool m_SourceSubtractive = false;
    bool m_DestinationSubtractive = false;
    bool m_SourceAlpha = false;
    bool m_DestinationAlpha = false;
    // Gray and RGB destinations are confined to 0 to 1; Lab and XYZ are not.
    bool m_DestinationBounded = false;
    bool m_Clamped = true;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
