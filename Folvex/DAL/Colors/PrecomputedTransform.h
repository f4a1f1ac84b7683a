// An 8-bit image transform between two profiles, worked out once from the
// transform of doubles, so that an image of 8-bit samples converts without a
// transform of doubles per pixel while every pixel stays within one step of
// 8 bits of what the transform of doubles gives it.
//
// A source of one component is a table of its 256 results. A source of
// three or four components goes through a grid over its samples: the tone
// curves the source profile applies to each component first are applied
// exactly, through a table per component; the rest of the source profile,
// up to its connection space (Lab or XYZ), is interpolated between grid
// nodes the way the engine interpolates a colour table, so a grid that
// matches the profile's own table repeats it; and the connection space
// reaches the target through the target's matrix and tone curves, per pixel.
// Interpolating output values instead would blur exactly where colours leave
// the target's gamut and are clipped, which costs many steps of 8 bits.
//
// The build compares the grid with the transform of doubles on colours
// between its nodes and gives no transform when one of them is more than a
// step away; the caller then keeps to the transform of doubles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/noncopyable.hpp>

#include "Folvex/DAL/Colors/Colors.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class PrecomputedTransform : private boost::noncopyable
{
public:
    // The transform of 8-bit samples of `components` colour components (1, 3
    // or 4), decoded as the image conversion decodes them (decode and range
    // each empty or one pair per component, all finite), from the source
    // profile into a gray or RGB target made of tone curves and a matrix.
    // Null when the source or the target is of another kind, or when the
    // grid does not come close enough to the transform of doubles. Failures
    // of the engine are thrown as the transform of doubles throws them.
    static std::shared_ptr<const PrecomputedTransform> Build(const Colors::Profile& source, std::uint8_t components,
                                                             const std::vector<double>& decode,
                                                             const std::vector<double>& range,
                                                             const Colors::Profile& target);

    std::uint8_t SourceComponents() const { return m_Components; }
    std::uint8_t TargetComponents() const { return m_TargetComponents; }

    // Converts count pixels of SourceComponents() samples, sourceStep bytes
    // apart, into count pixels of TargetComponents() samples, outputStep
    // bytes apart. Writes nothing else. Safe to call from any number of
    // threads at once.
    void Convert(const std::uint8_t* source, std::size_t sourceStep, std::uint8_t* output, std::size_t outputStep,
                 std::uint32_t count) const;

private:
    struct Axis
    {
        std::uint32_t offset[256]; // of the sample's cell in the grid, in floats
        float fraction[256];       // of the way through that cell
        std::size_t stride = 0;    // from one node to the next along the axis, in floats
    };

    PrecomputedTransform() = default;

    template <int Components, int Outputs>
    void ConvertThroughGrid(const std::uint8_t* source, std::size_t sourceStep, std::uint8_t* output,
                            std::size_t outputStep, std::uint32_t count) const;
    template <int Outputs>
    void Encode(const float* connection, std::uint8_t* output) const;

    std::uint8_t m_Components = 0;
    std::uint8_t m_TargetComponents = 0;
    // One component: the results of the 256 samples.
    std::vector<std::uint8_t> m_Table;
    // More: the connection values of the nodes, three a node, the first
    // axis varying slowest.
    std::vector<float> m_Grid;
    Axis m_Axes[4];
    bool m_Lab = false; // the grid holds Lab (else XYZ)
    // From XYZ to the target's linear values: one row per target component.
    float m_Matrix[3][3] = {};
    float m_Shift[3] = {};
    // Per target component: the 8-bit result of each step of the square
    // root of a linear value from 0 to 1.
    std::vector<std::uint8_t> m_Encoding;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
