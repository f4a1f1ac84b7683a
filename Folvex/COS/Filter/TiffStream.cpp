#include "TiffStream.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include <tiffio.h>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

// libtiff's messages for our handles are dropped: whatever it refuses reaches
// us as a failing call. Returning 1 keeps the process-wide handlers out too.
int IgnoreMessage(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

} // namespace

struct TiffStreamCallbacks
{
    static TiffStreamEnc& Self(thandle_t handle) { return *static_cast<TiffStreamEnc*>(handle); }

    static tmsize_t Read(thandle_t handle, void*, tmsize_t)
    {
        // The file is only ever written.
        Self(handle).m_Errors.push_back(FOLVEX_ERROR(ERR_INCONSISTENCY));
        return -1;
    }

    static tmsize_t Write(thandle_t handle, void* data, tmsize_t count)
    {
        TiffStreamEnc& self = Self(handle);
        try {
            if (count < 0)
                FOLVEX_THROW(ERR_INCONSISTENCY);
            std::uint64_t end = self.m_Position + static_cast<std::uint64_t>(count);
            if (end < self.m_Position || end > std::numeric_limits<std::size_t>::max())
                FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
            self.m_Buffer.Reserve(static_cast<std::size_t>(end));
            self.m_Writes.emplace_back(self.m_Position, end);
            // A write past the end leaves no undefined bytes between.
            if (self.m_Position > self.m_Extent)
                std::memset(self.m_Buffer.Data() + self.m_Extent, 0, self.m_Position - self.m_Extent);
            if (count > 0)
                std::memcpy(self.m_Buffer.Data() + self.m_Position, data, static_cast<std::size_t>(count));
            self.m_Position = end;
            self.m_Extent = std::max(self.m_Extent, end);
            return count;
        } catch (const Bastra::Errors& errors) {
            self.m_Errors.insert(self.m_Errors.end(), errors.begin(), errors.end());
        } catch (const std::exception& e) {
            self.m_Errors.push_back(BASTRA_ERROR(Bastra::CPPErrorInfo(e)));
        } catch (...) {
            self.m_Errors.push_back(FOLVEX_ERROR(ERR_NOT_ENOUGH_MEMORY));
        }
        return -1;
    }

    static toff_t Seek(thandle_t handle, toff_t offset, int whence)
    {
        TiffStreamEnc& self = Self(handle);
        switch (whence) {
        case SEEK_SET:
            self.m_Position = offset;
            break;
        case SEEK_CUR:
            self.m_Position += offset;
            break;
        case SEEK_END:
            self.m_Position = self.m_Extent + offset;
            break;
        default:
            self.m_Errors.push_back(FOLVEX_ERROR(ERR_INCONSISTENCY, whence));
            break;
        }
        return self.m_Position;
    }

    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t handle) { return Self(handle).m_Extent; }
    static int Map(thandle_t, void**, toff_t*) { return 0; }
    static void Unmap(thandle_t, void*, toff_t) {}
};

TiffStreamEnc::TiffStreamEnc() : m_Buffer(1)
{
    TIFFOpenOptions* options = nullptr;
    try {
        options = TIFFOpenOptionsAlloc();
        if (options == nullptr)
            FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
        TIFFOpenOptionsSetErrorHandlerExtR(options, IgnoreMessage, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreMessage, nullptr);
        m_Tiff = TIFFClientOpenExt("", "wm", this, TiffStreamCallbacks::Read,
                                   TiffStreamCallbacks::Write, TiffStreamCallbacks::Seek,
                                   TiffStreamCallbacks::Close, TiffStreamCallbacks::Size,
                                   TiffStreamCallbacks::Map, TiffStreamCallbacks::Unmap, options);
        TIFFOpenOptionsFree(options);
        options = nullptr;
        ThrowNotedErrors();
        if (m_Tiff == nullptr)
            FOLVEX_THROW(ERR_UNKNOWN);
    } catch (...) {
        if (options != nullptr)
            TIFFOpenOptionsFree(options);
        if (m_Tiff != nullptr)
            TIFFClose(m_Tiff);
        throw;
    }
}

TiffStreamEnc::~TiffStreamEnc()
{
    // Closing flushes what libtiff still holds into the buffer, which must
    // therefore still be borrowed.
    if (m_Tiff != nullptr)
        TIFFClose(m_Tiff);
}

void TiffStreamEnc::ThrowNotedErrors() const
{
    if (!m_Errors.empty())
        throw m_Errors;
}

void TiffStreamEnc::Encode(std::string& data)
{
    if (data.size() > std::numeric_limits<std::uint32_t>::max())
        FOLVEX_THROW(ERR_UNKNOWN);
    const std::uint32_t width = static_cast<std::uint32_t>(data.size());
    bool accepted = TIFFSetField(m_Tiff, TIFFTAG_IMAGEWIDTH, width) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_IMAGELENGTH, 1u) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_BITSPERSAMPLE, 8) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_SAMPLESPERPIXEL, 1) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_ROWSPERSTRIP, 1u) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1;
    ThrowNotedErrors();
    if (!accepted)
        FOLVEX_THROW(ERR_UNKNOWN);
    EncodeAndSave(data);
}

void TiffStreamEnc::EncodeAndSave(std::string& data)
{
    // libtiff takes the samples as writable memory; it changes only samples
    // it has to byte-swap or predict, which 8-bit samples without a predictor
    // never are.
    char none = 0;
    tmsize_t written = TIFFWriteEncodedStrip(m_Tiff, 0, data.empty() ? &none : &data[0],
                                             static_cast<tmsize_t>(data.size()));
    ThrowNotedErrors();
    if (written <= 0)
        FOLVEX_THROW(ERR_UNKNOWN);

    // Where libtiff put the strip, to check the write order relied on below.
    std::uint64_t* stripOffsets = nullptr;
    std::uint64_t* stripByteCounts = nullptr;
    if (TIFFGetField(m_Tiff, TIFFTAG_STRIPOFFSETS, &stripOffsets) != 1
        || TIFFGetField(m_Tiff, TIFFTAG_STRIPBYTECOUNTS, &stripByteCounts) != 1
        || stripOffsets == nullptr || stripByteCounts == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const std::uint64_t stripStart = stripOffsets[0];
    const std::uint64_t stripEnd = stripStart + stripByteCounts[0];

    TIFFFlush(m_Tiff);
    ThrowNotedErrors();

    // The writes are the file header, the strip's pieces, the header's link
    // to the image directory, and the directory.
    if (m_Writes.size() < 4)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    std::uint64_t start = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t end = 0;
    for (std::size_t i = 1; i + 2 < m_Writes.size(); ++i) {
        start = std::min(start, m_Writes[i].first);
        end = std::max(end, m_Writes[i].second);
    }
    if (start != stripStart || end != stripEnd || end > m_Extent)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    data.assign(reinterpret_cast<const char*>(m_Buffer.Data() + start), static_cast<std::size_t>(end - start));
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
