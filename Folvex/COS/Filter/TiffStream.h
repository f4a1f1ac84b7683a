// An in-memory TIFF file in the scratch buffer, written by libtiff, from which
// the compressed strip of a one-strip image is taken back out. Lets filters
// use libtiff's codecs on bare data.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Bastra/Errors.h"
#include "FilterCommon.h"

struct tiff;

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

class TiffStreamEnc
{
public:
    // Borrows the scratch buffer for the object's life and opens libtiff on
    // it for writing; libtiff writes the file header right away. A handle
    // libtiff refuses is ERR_UNKNOWN.
    TiffStreamEnc();
    virtual ~TiffStreamEnc();
    TiffStreamEnc(const TiffStreamEnc&) = delete;
    TiffStreamEnc& operator=(const TiffStreamEnc&) = delete;

    // Replaces data by its LZW encoding: the data as one row of 8-bit samples,
    // coded as strip 0 by libtiff's LZW codec without a predictor. Fields or
    // a strip libtiff refuses (empty data, more than 4 GiB) are ERR_UNKNOWN.
    // Unchanged on failure.
    void Encode(std::string& data);

private:
    // Writes data as strip 0, lets libtiff write the directory, and replaces
    // data by the strip's bytes.
    void EncodeAndSave(std::string& data);
    // Throws what the callbacks noted.
    void ThrowNotedErrors() const;

    // libtiff's client procedures, with the object as client data.
    friend struct TiffStreamCallbacks;

    // The file's bytes lie at their offsets in the buffer.
    Buffer m_Buffer;
    struct tiff* m_Tiff = nullptr;
    std::uint64_t m_Position = 0;
    // The highest offset written so far: the file's size.
    std::uint64_t m_Extent = 0;
    // One (start, end) pair for each write libtiff made, in order.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_Writes;
    // Failures met inside the callbacks, which must not throw through libtiff.
    Bastra::Errors m_Errors;
};

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
