#include "PrecomputedTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <tuple>
#include <utility>

#include <boost/noncopyable.hpp>

#include <lcms2.h>
#include <lcms2_plugin.h>

#include "Bastra/Errors.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/DAL/Colors/Transformation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Steps of the square root of a linear value in the encoding tables. The
// square root puts the steps closest together near black, where the tone
// curves of the targets are steepest, so that no step moves a result by
// more than about a tenth of a step of 8 bits.
constexpr int EncodingSteps = 4095;

// At most this many grid nodes (12 bytes each) and colours compared with the
// transform of doubles at build time, so that building stays a matter of
// milliseconds.
constexpr std::size_t MaxNodes = 100000;
constexpr std::size_t MaxProbes = 25000;

typedef std::vector<std::uint8_t> Bytes;

// The results the image conversion's transform of doubles gives 8-bit
// pixels: decoded, transformed and rounded to 8 bits by the same helpers.
Bytes ExactResults(const Colors::Profile& source, const Colors::Profile& target, std::uint8_t components,
                   std::uint8_t outputs, const std::vector<double>& decode, const std::vector<double>& range,
                   const Bytes& pixels)
{
    const std::uint32_t count = static_cast<std::uint32_t>(pixels.size() / components);
    std::vector<double> decoded(pixels.size());
    Helpers::SamplesIntToDouble(count, 1, 0, count, 0, 1, components, decode, range, 8,
                                static_cast<std::int32_t>(pixels.size()), pixels.data(), decoded.data(),
                                decoded.size());
    std::vector<double> converted(std::size_t(count) * outputs);
    const Transformation transformation(source, false, target, false);
    transformation.Transform(decoded.data(), count, converted.data());
    Bytes results(converted.size());
    Helpers::SamplesDoubleToInt(count, 1, outputs, {}, converted.data(), 8, static_cast<std::int32_t>(results.size()),
                                results.data(), results.size());
    return results;
}

// The value the image conversion decodes a sample of component c to, for a
// sample anywhere between 0 and 255 (the same arithmetic as
// Helpers::SamplesIntToDouble).
double Decoded(double sample, std::size_t c, const std::vector<double>& decode, const std::vector<double>& range)
{
    double value = Helpers::IsTrivialDecode(decode)
                       ? sample / 255.0
                       : decode[2 * c] + sample * ((decode[2 * c + 1] - decode[2 * c]) / 255.0);
    if (!range.empty()) {
        if (value < range[2 * c])
            value = range[2 * c];
        if (value > range[2 * c + 1])
            value = range[2 * c + 1];
    }
    return value;
}

// The tone curves a profile applies to each component before anything else
// when the engine reads it as the source of a relative colorimetric
// transform (the first stage of its colour table when that is a set of
// curves, else the curves of a matrix-and-curves profile), and the grid size
// of its colour table. Holds neither for profiles of other shapes.
class SourceCurves : private boost::noncopyable
{
public:
    SourceCurves(cmsHPROFILE profile, std::uint8_t components);
    ~SourceCurves()
    {
        if (m_Stage)
            cmsPipelineFree(m_Stage);
    }

    bool Present() const { return m_Stage || !m_Curves.empty(); }
    // Every component's curve at t (0 to 1).
    void Evaluate(float t, float* values) const
    {
        if (m_Stage) {
            const float in[4] = {t, t, t, t};
            cmsPipelineEvalFloat(in, values, m_Stage);
            return;
        }
        for (std::size_t c = 0; c < m_Curves.size(); ++c)
            values[c] = cmsEvalToneCurveFloat(m_Curves[c], t);
    }
    // Grid points along the widest axis of the colour table, 0 without one.
    unsigned TableGrid() const { return m_TableGrid; }

private:
    cmsPipeline* m_Stage = nullptr;           // a copy of the table's first stage
    std::vector<const cmsToneCurve*> m_Curves; // the profile's own
    unsigned m_TableGrid = 0;
};

SourceCurves::SourceCurves(cmsHPROFILE profile, std::uint8_t components)
{
    // A table of floating-point values takes precedence with the engine;
    // its stages are not looked into.
    if (cmsGetDeviceClass(profile) == cmsSigNamedColorClass || cmsIsTag(profile, cmsSigDToB1Tag))
        return;
    const cmsTagSignature tag = cmsIsTag(profile, cmsSigAToB1Tag) ? cmsSigAToB1Tag : cmsSigAToB0Tag;
    if (cmsIsTag(profile, tag)) {
        const cmsPipeline* table = static_cast<const cmsPipeline*>(cmsReadTag(profile, tag));
        if (!table)
            return;
        cmsStage* first = cmsPipelineGetPtrToFirstStage(table);
        if (first && cmsStageType(first) == cmsSigCurveSetElemType && cmsStageInputChannels(first) == components &&
            cmsStageOutputChannels(first) == components) {
            m_Stage = cmsPipelineAlloc(nullptr, components, components);
            cmsStage* copy = cmsStageDup(first);
            if (!m_Stage || !copy || !cmsPipelineInsertStage(m_Stage, cmsAT_END, copy)) {
                if (copy)
                    cmsStageFree(copy);
                if (m_Stage)
                    cmsPipelineFree(m_Stage);
                m_Stage = nullptr;
            }
        }
        for (cmsStage* stage = first; stage; stage = cmsStageNext(stage)) {
            if (cmsStageType(stage) != cmsSigCLutElemType)
                continue;
            const _cmsStageCLutData* data = static_cast<const _cmsStageCLutData*>(cmsStageData(stage));
            if (data && data->Params)
                for (cmsUInt32Number i = 0; i < data->Params->nInputs && i < MAX_INPUT_DIMENSIONS; ++i)
                    m_TableGrid = std::max<unsigned>(m_TableGrid, data->Params->nSamples[i]);
            break;
        }
        return;
    }
    if (components == 3 && cmsIsMatrixShaper(profile)) {
        for (cmsTagSignature curve : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag}) {
            const cmsToneCurve* read = static_cast<const cmsToneCurve*>(cmsReadTag(profile, curve));
            if (!read) {
                m_Curves.clear();
                return;
            }
            m_Curves.push_back(read);
        }
    }
}

// A profile of the target's colorants with straight tone curves: the target
// is this profile followed by its own tone curves, and this profile's values
// are linear in XYZ. Null when the target is not made of a matrix (or gray)
// and tone curves.
cmsHPROFILE LinearTwin(cmsHPROFILE target, std::uint8_t outputs)
{
    if (!cmsIsMatrixShaper(target) || cmsIsCLUT(target, INTENT_RELATIVE_COLORIMETRIC, LCMS_USED_AS_OUTPUT) ||
        cmsGetPCS(target) != cmsSigXYZData)
        return nullptr;
    cmsToneCurve* straight = cmsBuildGamma(nullptr, 1.0);
    cmsHPROFILE twin = cmsCreateProfilePlaceholder(nullptr);
    bool made = straight && twin;
    if (made) {
        cmsSetProfileVersion(twin, 4.3);
        cmsSetDeviceClass(twin, cmsSigDisplayClass);
        cmsSetColorSpace(twin, outputs == 1 ? cmsSigGrayData : cmsSigRgbData);
        cmsSetPCS(twin, cmsSigXYZData);
        made = cmsWriteTag(twin, cmsSigMediaWhitePointTag, cmsD50_XYZ());
        if (outputs == 1) {
            made = made && cmsWriteTag(twin, cmsSigGrayTRCTag, straight);
        } else {
            const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                                  cmsSigBlueColorantTag};
            const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
            for (int c = 0; c < 3 && made; ++c) {
                const void* colorant = cmsReadTag(target, colorants[c]);
                made = colorant && cmsWriteTag(twin, colorants[c], colorant) && cmsWriteTag(twin, curves[c], straight);
            }
        }
    }
    if (straight)
        cmsFreeToneCurve(straight);
    if (!made && twin) {
        cmsCloseProfile(twin);
        twin = nullptr;
    }
    return twin;
}

// Grid sizes to try, finest last: the size of the source's colour table
// (where its own nodes lie), then that table with a node between each two;
// without a table, the corners alone (what follows the curves is a matrix)
// and then a fine grid.
std::vector<unsigned> GridSizes(unsigned tableGrid, std::uint8_t components)
{
    std::vector<unsigned> sizes;
    const unsigned first = tableGrid >= 2 ? tableGrid : 2;
    const unsigned second = tableGrid >= 2 ? 2 * tableGrid - 1 : 17;
    for (unsigned size : {first, second}) {
        std::size_t nodes = 1;
        for (std::uint8_t c = 0; c < components; ++c)
            nodes *= size;
        if (nodes <= MaxNodes)
            sizes.push_back(size);
    }
    return sizes;
}

// Where component samples 0 to 255 lie on a grid axis (0 to 1).
typedef std::vector<float> AxisPositions;

// Samples of one component to compare the grid at: the one nearest the
// middle of each cell of the axis (where interpolation is furthest from the
// nodes), 0 and 255, and more spread evenly when the cells are few; at most
// `most` of them.
Bytes ProbeSamples(const AxisPositions& positions, unsigned grid, std::size_t most)
{
    Bytes middles;
    for (unsigned cell = 0; cell + 1 < grid; ++cell) {
        const float middle = (cell + 0.5f) / float(grid - 1);
        int nearest = 0;
        for (int v = 1; v < 256; ++v)
            if (std::fabs(positions[v] - middle) < std::fabs(positions[nearest] - middle))
                nearest = v;
        middles.push_back(static_cast<std::uint8_t>(nearest));
    }
    std::sort(middles.begin(), middles.end());
    middles.erase(std::unique(middles.begin(), middles.end()), middles.end());
    Bytes samples = {0, 255};
    const std::size_t room = most - samples.size();
    for (std::size_t i = 0; i < std::min(room, middles.size()); ++i)
        samples.push_back(middles[middles.size() <= room ? i : i * middles.size() / room]);
    for (std::size_t i = 1; samples.size() < most && i < 16; ++i)
        samples.push_back(static_cast<std::uint8_t>(i * 255 / 16));
    std::sort(samples.begin(), samples.end());
    samples.erase(std::unique(samples.begin(), samples.end()), samples.end());
    return samples;
}

// The engine's interpolation within one cube of a three-dimensional grid:
// the simplex that holds the point runs from the cube's first corner along
// the axes in falling order of their fractions.
inline void Tetrahedral(const float* corner, float rx, float ry, float rz, std::size_t sx, std::size_t sy,
                        std::size_t sz, float* out)
{
    struct Step
    {
        float fraction;
        std::size_t stride;
    };
    Step first = {rx, sx}, second = {ry, sy}, third = {rz, sz};
    if (first.fraction < second.fraction)
        std::swap(first, second);
    if (second.fraction < third.fraction)
        std::swap(second, third);
    if (first.fraction < second.fraction)
        std::swap(first, second);
    const std::size_t s1 = first.stride, s2 = second.stride, s3 = third.stride;
    const float r1 = first.fraction, r2 = second.fraction, r3 = third.fraction;
    const float* c1 = corner + s1;
    const float* c2 = c1 + s2;
    const float* c3 = c2 + s3;
    for (int k = 0; k < 3; ++k)
        out[k] = corner[k] + r1 * (c1[k] - corner[k]) + r2 * (c2[k] - c1[k]) + r3 * (c3[k] - c2[k]);
}

// The engine's Lab to XYZ (D50 white, folded into the matrix that follows):
// the inverse of its companding function.
inline float Uncompand(float t)
{
    return t <= 24.0f / 116.0f ? (108.0f / 841.0f) * (t - 16.0f / 116.0f) : t * t * t;
}

} // namespace

std::shared_ptr<const PrecomputedTransform> PrecomputedTransform::Build(const Colors::Profile& source,
                                                                        std::uint8_t components,
                                                                        const std::vector<double>& decode,
                                                                        const std::vector<double>& range,
                                                                        const Colors::Profile& target)
{
    if (!source.GetHandle() || !target.GetHandle())
        return nullptr;
    if (components != 1 && components != 3 && components != 4)
        return nullptr;
    const cmsColorSpaceSignature targetSpace = cmsGetColorSpace(target.GetHandle());
    const std::uint8_t outputs = targetSpace == cmsSigGrayData ? 1 : targetSpace == cmsSigRgbData ? 3 : 0;
    if (outputs == 0)
        return nullptr;
    try {
        if (std::get<0>(source.GetInfo()) != components)
            return nullptr;
    } catch (const Bastra::Errors&) {
        return nullptr; // the transform of doubles reports the source
    }

    std::shared_ptr<PrecomputedTransform> transform(new PrecomputedTransform());
    transform->m_Components = components;
    transform->m_TargetComponents = outputs;
    if (components == 1) {
        Bytes samples(256);
        std::iota(samples.begin(), samples.end(), 0);
        transform->m_Table = ExactResults(source, target, 1, outputs, decode, range, samples);
        return transform;
    }

    // From the connection space to the target: XYZ to linear values, then
    // the target's tone curves through the encoding tables.
    const cmsColorSpaceSignature connection = cmsGetPCS(source.GetHandle());
    if (connection != cmsSigLabData && connection != cmsSigXYZData)
        return nullptr;
    transform->m_Lab = connection == cmsSigLabData;
    const Colors::Profile twin(LinearTwin(target.GetHandle(), outputs));
    const Colors::Profile xyz(cmsCreateXYZProfile());
    const Colors::Profile lab(cmsCreateLab4Profile(nullptr));
    if (!twin.GetHandle() || !xyz.GetHandle() || !lab.GetHandle())
        return nullptr;
    {
        const double basis[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        double linear[12] = {};
        const Transformation toLinear(xyz, false, twin, false, Transformation::Output::Unbounded);
        toLinear.Transform(basis, 4, linear);
        const cmsCIEXYZ* white = cmsD50_XYZ();
        const double whites[3] = {white->X, white->Y, white->Z};
        for (int k = 0; k < outputs; ++k) {
            transform->m_Shift[k] = static_cast<float>(linear[k]);
            for (int j = 0; j < 3; ++j) {
                const double column = linear[(j + 1) * outputs + k] - linear[k];
                transform->m_Matrix[k][j] = static_cast<float>(transform->m_Lab ? column * whites[j] : column);
            }
        }
        std::vector<double> steps(std::size_t(EncodingSteps + 1) * outputs);
        for (int i = 0; i <= EncodingSteps; ++i)
            for (int k = 0; k < outputs; ++k)
                steps[i * outputs + k] = (double(i) / EncodingSteps) * (double(i) / EncodingSteps);
        std::vector<double> encoded(steps.size());
        const Transformation toTarget(twin, false, target, false);
        toTarget.Transform(steps.data(), EncodingSteps + 1, encoded.data());
        Bytes packed(encoded.size());
        Helpers::SamplesDoubleToInt(EncodingSteps + 1, 1, outputs, {}, encoded.data(), 8,
                                    static_cast<std::int32_t>(packed.size()), packed.data(), packed.size());
        transform->m_Encoding.resize(packed.size());
        for (int i = 0; i <= EncodingSteps; ++i)
            for (int k = 0; k < outputs; ++k)
                transform->m_Encoding[k * (EncodingSteps + 1) + i] = packed[i * outputs + k];
    }

    // The position of each sample on its axis: through the source's own
    // curves when the engine reads the decoded sample as it is, so that the
    // grid's nodes fall where the profile's table has its own.
    const cmsColorSpaceSignature sourceSpace = cmsGetColorSpace(source.GetHandle());
    const SourceCurves curves(source.GetHandle(), components);
    const bool throughCurves = curves.Present() && (sourceSpace == cmsSigGrayData || sourceSpace == cmsSigRgbData ||
                                                    sourceSpace == cmsSigCmykData);
    auto position = [&](double sample, std::size_t c) {
        if (!throughCurves)
            return static_cast<float>(sample / 255.0);
        float values[4] = {};
        curves.Evaluate(static_cast<float>(Decoded(sample, c, decode, range)), values);
        return values[c];
    };
    AxisPositions positions[4];
    for (std::size_t c = 0; c < components; ++c) {
        positions[c].resize(256);
        for (int v = 0; v < 256; ++v) {
            const float at = position(v, c);
            positions[c][v] = at > 0.0f ? std::min(at, 1.0f) : 0.0f;
        }
    }

    for (unsigned grid : GridSizes(curves.TableGrid(), components)) {
        // The sample (0 to 255) that lies at each node of each axis.
        std::vector<double> nodeSamples[4];
        for (std::size_t c = 0; c < components; ++c)
            for (unsigned i = 0; i < grid; ++i) {
                const float wanted = float(i) / float(grid - 1);
                double low = 0.0, high = 255.0;
                if (!throughCurves) {
                    low = high = 255.0 * wanted;
                } else if (wanted <= position(low, c)) {
                    high = low;
                } else if (wanted >= position(high, c)) {
                    low = high;
                } else {
                    for (int step = 0; step < 40; ++step) {
                        const double middle = (low + high) / 2;
                        (position(middle, c) < wanted ? low : high) = middle;
                    }
                }
                nodeSamples[c].push_back((low + high) / 2);
            }

        std::size_t nodes = 1;
        for (std::size_t c = components; c-- > 0;) {
            transform->m_Axes[c].stride = nodes * 3;
            nodes *= grid;
        }
        std::vector<double> inputs(nodes * components);
        for (std::size_t node = 0; node < nodes; ++node) {
            std::size_t rest = node;
            for (std::size_t c = components; c-- > 0;) {
                inputs[node * components + c] = Decoded(nodeSamples[c][rest % grid], c, decode, range);
                rest /= grid;
            }
        }
        std::vector<double> values(nodes * 3);
        const Transformation toConnection(source, false, transform->m_Lab ? lab : xyz, false);
        toConnection.Transform(inputs.data(), static_cast<std::uint32_t>(nodes), values.data());
        transform->m_Grid.assign(values.begin(), values.end());

        for (std::size_t c = 0; c < components; ++c) {
            Axis& axis = transform->m_Axes[c];
            for (int v = 0; v < 256; ++v) {
                const float at = positions[c][v] * float(grid - 1);
                const unsigned cell = std::min(static_cast<unsigned>(at), grid - 2);
                axis.offset[v] = static_cast<std::uint32_t>(cell * axis.stride);
                axis.fraction[v] = at - float(cell);
            }
        }

        // Every combination of the components' probe samples, converted
        // both ways.
        std::size_t perAxis = 2;
        while (true) {
            std::size_t count = 1;
            for (std::size_t c = 0; c < components; ++c)
                count *= perAxis + 1;
            if (count > MaxProbes)
                break;
            ++perAxis;
        }
        Bytes probes[4];
        std::size_t count = 1;
        for (std::size_t c = 0; c < components; ++c) {
            probes[c] = ProbeSamples(positions[c], grid, perAxis);
            count *= probes[c].size();
        }
        Bytes pixels(count * components);
        for (std::size_t p = 0; p < count; ++p) {
            std::size_t rest = p;
            for (std::size_t c = components; c-- > 0;) {
                pixels[p * components + c] = probes[c][rest % probes[c].size()];
                rest /= probes[c].size();
            }
        }
        const Bytes exact = ExactResults(source, target, components, outputs, decode, range, pixels);
        Bytes ours(exact.size());
        transform->Convert(pixels.data(), components, ours.data(), outputs, static_cast<std::uint32_t>(count));
        bool close = true;
        for (std::size_t i = 0; i < ours.size() && close; ++i)
            close = std::abs(int(ours[i]) - int(exact[i])) <= 1;
        if (close)
            return transform;
    }
    return nullptr;
}

template <int Outputs>
inline void PrecomputedTransform::Encode(const float* connection, std::uint8_t* output) const
{
    float x = connection[0], y = connection[1], z = connection[2];
    if (m_Lab) {
        const float fy = (connection[0] + 16.0f) * (1.0f / 116.0f);
        x = Uncompand(fy + 0.002f * connection[1]);
        y = Uncompand(fy);
        z = Uncompand(fy - 0.005f * connection[2]);
    }
    for (int k = 0; k < Outputs; ++k) {
        float linear = m_Matrix[k][0] * x + m_Matrix[k][1] * y + m_Matrix[k][2] * z + m_Shift[k];
        // Below 0 (or not a number) is black, above 1 full.
        if (!(linear > 0.0f))
            linear = 0.0f;
        if (linear > 1.0f)
            linear = 1.0f;
        const int step = static_cast<int>(std::sqrt(linear) * float(EncodingSteps) + 0.5f);
        output[k] = m_Encoding[std::size_t(k) * (EncodingSteps + 1) + step];
    }
}

template <int Components, int Outputs>
void PrecomputedTransform::ConvertThroughGrid(const std::uint8_t* source, std::size_t sourceStep,
                                              std::uint8_t* output, std::size_t outputStep,
                                              std::uint32_t count) const
{
    const float* grid = m_Grid.data();
    const Axis& a0 = m_Axes[0];
    const Axis& a1 = m_Axes[1];
    const Axis& a2 = m_Axes[2];
    const Axis& a3 = m_Axes[3];
    // Neighbouring pixels often share a colour: the last one is kept.
    std::uint8_t last[Components] = {};
    std::uint8_t lastResult[Outputs] = {};
    bool haveLast = false;
    for (std::uint32_t x = 0; x < count; ++x, source += sourceStep, output += outputStep) {
        if (haveLast && std::memcmp(source, last, Components) == 0) {
            std::memcpy(output, lastResult, Outputs);
            continue;
        }
        float connection[3];
        if constexpr (Components == 3) {
            const std::uint8_t r = source[0], g = source[1], b = source[2];
            Tetrahedral(grid + a0.offset[r] + a1.offset[g] + a2.offset[b], a0.fraction[r], a1.fraction[g],
                        a2.fraction[b], a0.stride, a1.stride, a2.stride, connection);
        } else {
            // Straight along the first axis between two cubes of the other
            // three, as the engine interpolates four components.
            const std::uint8_t c = source[0], m = source[1], y = source[2], k = source[3];
            const float* corner = grid + a0.offset[c] + a1.offset[m] + a2.offset[y] + a3.offset[k];
            float low[3], high[3];
            Tetrahedral(corner, a1.fraction[m], a2.fraction[y], a3.fraction[k], a1.stride, a2.stride, a3.stride, low);
            Tetrahedral(corner + a0.stride, a1.fraction[m], a2.fraction[y], a3.fraction[k], a1.stride, a2.stride,
                        a3.stride, high);
            const float along = a0.fraction[c];
            for (int i = 0; i < 3; ++i)
                connection[i] = low[i] + (high[i] - low[i]) * along;
        }
        Encode<Outputs>(connection, output);
        std::memcpy(last, source, Components);
        std::memcpy(lastResult, output, Outputs);
        haveLast = true;
    }
}

void PrecomputedTransform::Convert(const std::uint8_t* source, std::size_t sourceStep, std::uint8_t* output,
                                   std::size_t outputStep, std::uint32_t count) const
{
    if (m_Components == 1) {
        for (std::uint32_t x = 0; x < count; ++x, source += sourceStep, output += outputStep)
            std::memcpy(output, m_Table.data() + std::size_t(*source) * m_TargetComponents, m_TargetComponents);
        return;
    }
    if (m_Components == 3 && m_TargetComponents == 3)
        ConvertThroughGrid<3, 3>(source, sourceStep, output, outputStep, count);
    else if (m_Components == 3)
        ConvertThroughGrid<3, 1>(source, sourceStep, output, outputStep, count);
    else if (m_TargetComponents == 3)
        ConvertThroughGrid<4, 3>(source, sourceStep, output, outputStep, count);
    else
        ConvertThroughGrid<4, 1>(source, sourceStep, output, outputStep, count);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
