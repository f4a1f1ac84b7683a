// What the whole-image colour conversions share: the arguments of
// one region conversion, with the sample counts derived from them, and the
// collecting of failures on the paths that work row by row.
//
// Rows always run from the buffer pointer towards higher addresses, |stride|
// bytes apart, as in every sample buffer of the layer; row offsets are formed
// in 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include <boost/shared_array.hpp>
#include <boost/thread/mutex.hpp>

#include "Bastra/Errors.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/WorkingSpaces.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// One call of the region form of Colors::ConvertImage, after its checks.
struct ImageConversion
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t x0 = 0;
    std::uint32_t cx = 0;
    std::uint32_t y0 = 0;
    std::uint32_t cy = 0;
    ADP::ColorSpacePtr space;
    bool sourceAlpha = false;
    std::vector<double> decode; // the caller's, empty or one pair per source sample
    std::uint8_t bpc = 0;
    std::int32_t stride = 0;
    const std::uint8_t* source = nullptr;
    ColorSpace target = ColorSpace::SRGB;
    bool outputAlpha = false;
    std::uint8_t bpcOut = 0;
    std::int32_t outputStride = 0;
    std::uint8_t* output = nullptr;
    std::size_t outputSize = 0;
    ADP::FunctionPtr undercolorRemoval;
    ADP::FunctionPtr blackGeneration;
    boost::shared_array<std::uint8_t>* cache = nullptr; // the caller's lookup cache
    std::uint8_t nSrc = 0; // colour components of the source space
    std::uint8_t nOut = 0; // colour components of the target

    std::uint8_t SourceSamples() const { return static_cast<std::uint8_t>(nSrc + (sourceAlpha ? 1 : 0)); }
    std::uint8_t OutputSamples() const { return static_cast<std::uint8_t>(nOut + (outputAlpha ? 1 : 0)); }
    std::uint64_t SourceStep() const { return static_cast<std::uint64_t>(std::llabs(stride)); }
    std::uint64_t OutputStep() const { return static_cast<std::uint64_t>(std::llabs(outputStride)); }
    // Source row y of the image (0 <= y < height).
    const std::uint8_t* SourceRow(std::uint32_t y) const { return source + SourceStep() * y; }
    // Output row r of the region (0 <= r < cy).
    std::uint8_t* OutputRow(std::uint32_t r) const { return output + OutputStep() * r; }
};

// The failures of a conversion that goes on after a failing row: each row's
// work runs under Run, which keeps what it throws, and Finish throws all of
// it together once the last row is done. The rows that succeeded stay
// written. One object per conversion call; never shared.
class RowFailures
{
public:
    template <class Work>
    void Run(Work work)
    {
        try {
            work();
        } catch (const Bastra::Errors& errors) {
            Append(errors);
        } catch (const std::bad_alloc&) {
            Append(Bastra::Errors(FOLVEX_ERROR(ERR_NOT_ENOUGH_MEMORY)));
        } catch (...) {
            Append(Bastra::Errors(FOLVEX_ERROR(ERR_UNKNOWN)));
        }
    }

    // Throws the collected records as one list, when there are any.
    void Finish()
    {
        boost::mutex::scoped_lock lock(m_Mutex);
        if (!m_Errors.empty())
            throw m_Errors;
    }

    // Held around work that must not overlap within the one conversion.
    boost::mutex& Mutex() { return m_Mutex; }

private:
    void Append(const Bastra::Errors& errors)
    {
        boost::mutex::scoped_lock lock(m_Mutex);
        m_Errors.insert(m_Errors.end(), errors.begin(), errors.end());
    }

    boost::mutex m_Mutex;
    Bastra::Errors m_Errors;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
