/*
 * Uses libtiff to code bare LZW and CCITT fax data by giving it a TIFF file that exists only in
 * memory. The encoder lets libtiff write a one-strip file into a buffer, logs the range of each
 * write and cuts the strip's bytes back out. The decoder builds a header and directory and
 * presents them, followed by the compressed data, as a file to read. The callbacks find their
 * stream object through the handle; they note errors in m_Errors instead of throwing through
 * libtiff, and the methods raise them once the library call has returned.
 */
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

// The handle is the address of the TiffStreamEnc given to TIFFClientOpenExt, so the object must
// stay where it is while its TIFF is open.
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
            // The sum is unsigned, so an end below the position means that it wrapped. The second
            // test protects the cast where size_t has fewer than 64 bits.
            std::uint64_t end = self.m_Position + static_cast<std::uint64_t>(count);
            if (end < self.m_Position || end > std::numeric_limits<std::size_t>::max())
                FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
            self.m_Buffer.Reserve(static_cast<std::size_t>(end));
            // Writes are logged in call order, since EncodeAndSave tells the strip from the header
            // and the directory by their place in the list. The room is reserved first, so a write
            // that fails for want of memory is not logged.
            self.m_Writes.emplace_back(self.m_Position, end);
            // A write past the end leaves no undefined bytes between.
            if (self.m_Position > self.m_Extent)
                std::memset(self.m_Buffer.Data() + self.m_Extent, 0, self.m_Position - self.m_Extent);
            if (count > 0)
                std::memcpy(self.m_Buffer.Data() + self.m_Position, data, static_cast<std::size_t>(count));
            self.m_Position = end;
            // A write inside the file, such as the one that fills in the header's link to the
            // directory, must not shorten it.
            self.m_Extent = std::max(self.m_Extent, end);
            return count;
        } catch (const Bastra::Errors& errors) {
            // libtiff is C code that no exception may unwind through: what was thrown is kept in
            // m_Errors and libtiff only sees a failed write.
            self.m_Errors.insert(self.m_Errors.end(), errors.begin(), errors.end());
        } catch (const std::exception& e) {
            self.m_Errors.push_back(BASTRA_ERROR(Bastra::CPPErrorInfo(e)));
        } catch (...) {
            self.m_Errors.push_back(FOLVEX_ERROR(ERR_NOT_ENOUGH_MEMORY));
        }
        return -1;
    }

    // Only the position moves. It may go beyond the extent; the gap is filled with zeros by the
    // next write.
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
            // toff_t is unsigned, so a negative offset arrives wrapped and the sum wraps back: an
            // extent of 100 with an offset of -4 gives 96.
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
    // Returning 0 tells libtiff that the file cannot be mapped.
    static int Map(thandle_t, void**, toff_t*) { return 0; }
    static void Unmap(thandle_t, void*, toff_t) {}
};

// Opens the file for writing. The callbacks may run during the open, which is why the members they
// use have to be initialised before this body.
TiffStreamEnc::TiffStreamEnc() : m_Buffer(1)
{
    TIFFOpenOptions* options = nullptr;
    try {
        options = TIFFOpenOptionsAlloc();
        if (options == nullptr)
            FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
        TIFFOpenOptionsSetErrorHandlerExtR(options, IgnoreMessage, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreMessage, nullptr);
        // In the mode, w creates the file and m turns memory mapping off.
        m_Tiff = TIFFClientOpenExt("", "wm", this, TiffStreamCallbacks::Read,
                                   TiffStreamCallbacks::Write, TiffStreamCallbacks::Seek,
                                   TiffStreamCallbacks::Close, TiffStreamCallbacks::Size,
                                   TiffStreamCallbacks::Map, TiffStreamCallbacks::Unmap, options);
        TIFFOpenOptionsFree(options);
        // Cleared so that the handler below does not free the options a second time.
        options = nullptr;
        // Errors noted by a callback say more than the null handle does, so they are raised first.
        ThrowNotedErrors();
        if (m_Tiff == nullptr)
            FOLVEX_THROW(ERR_UNKNOWN);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the options and
        // the handle are released here.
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

// Raises what the callbacks noted during a libtiff call. The list is not cleared, so an object
// that has failed once throws again at the next check.
void TiffStreamEnc::ThrowNotedErrors() const
{
    if (!m_Errors.empty())
        throw m_Errors;
}

// Encodes as LZW. The data is described as an image one row high with one 8-bit sample per pixel,
// so its width is the number of bytes, which has to fit the 32-bit tag.
void TiffStreamEnc::Encode(std::string& data)
{
    if (data.size() > std::numeric_limits<std::uint32_t>::max())
        FOLVEX_THROW(ERR_UNKNOWN);
    const std::uint32_t width = static_cast<std::uint32_t>(data.size());
    // TIFFSetField is variadic and converts nothing: each value must already have the type libtiff
    // reads for its tag, hence width as uint32_t and 1u. The chain stops at the first tag refused.
    // No predictor is set, so the samples are compressed as they are.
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

// Encodes one-bit pixels, in rows padded to whole bytes, as CCITT Group 4, and sets the reference
// parameters to the values a decoder needs for the result. They are left alone when the data is
// too short.
void TiffStreamEnc::Encode(std::string& data, std::uint32_t width, std::uint32_t height, std::int64_t& k,
                           bool& endOfLine, bool& encodedByteAlign, std::uint32_t& columns,
                           std::uint32_t& rows, bool& endOfBlock)
{
    // A width of 10 takes 2 bytes a row, so 3 rows need 6. Widening first keeps the + 7 from
    // wrapping at widths near 2^32, and the product stays below 2^64.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) + 7) / 8;
    const std::uint64_t needed = rowBytes * height;
    if (data.size() < needed)
        FOLVEX_THROW(ERR_WRONG_PARAM, data.size(), needed);
    // Bytes beyond the image are dropped, so that the strip is exactly the image.
    data.resize(static_cast<std::size_t>(needed));
    // A negative k stands for Group 4; the decoder's constructor chooses its compression by the
    // same sign.
    k = -1;
    columns = width;
    rows = height;
    // As many rows per strip as the image has make it a single strip, the only one EncodeAndSave
    // writes.
    bool accepted = TIFFSetField(m_Tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_IMAGEWIDTH, width) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_IMAGELENGTH, height) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_SAMPLESPERPIXEL, 1) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_BITSPERSAMPLE, 1) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_ROWSPERSTRIP, height) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_SUBFILETYPE, 0u) == 1
                    && TIFFSetField(m_Tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4) == 1;
    ThrowNotedErrors();
    if (!accepted)
        FOLVEX_THROW(ERR_UNKNOWN);
    // The fax mode is a pseudo-tag of the fax codec, known to libtiff only after the compression
    // has been set.
    int faxMode = 0;
    if (TIFFGetField(m_Tiff, TIFFTAG_FAXMODE, &faxMode) != 1)
        FOLVEX_THROW(ERR_UNKNOWN);
    // NOEOL and NORTC state that something is absent, so these two flags are turned round, while
    // BYTEALIGN is taken as it is.
    endOfLine = (faxMode & FAXMODE_NOEOL) == 0;
    encodedByteAlign = (faxMode & FAXMODE_BYTEALIGN) != 0;
    endOfBlock = (faxMode & FAXMODE_NORTC) == 0;
    EncodeAndSave(data);
}

// Compresses data as strip 0 and replaces it with the strip's compressed bytes alone. Their range
// is taken from the logged writes and must match the one libtiff recorded; otherwise this throws
// before the replacement. The tags must have been set by one of the Encode methods.
void TiffStreamEnc::EncodeAndSave(std::string& data)
{
    // libtiff takes the samples as writable memory; it changes only samples
    // it has to byte-swap or predict, which 8-bit samples without a predictor
    // never are.
    char none = 0;
    tmsize_t written = TIFFWriteEncodedStrip(m_Tiff, 0, data.empty() ? &none : &data[0],
                                             static_cast<tmsize_t>(data.size()));
    ThrowNotedErrors();
    // Zero bytes written count as a failure, just as -1 does.
    if (written <= 0)
        FOLVEX_THROW(ERR_UNKNOWN);

    // Where libtiff put the strip, to check the write order relied on below.
    std::uint64_t* stripOffsets = nullptr;
    std::uint64_t* stripByteCounts = nullptr;
    if (TIFFGetField(m_Tiff, TIFFTAG_STRIPOFFSETS, &stripOffsets) != 1
        || TIFFGetField(m_Tiff, TIFFTAG_STRIPBYTECOUNTS, &stripByteCounts) != 1
        || stripOffsets == nullptr || stripByteCounts == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // The pointers lead into libtiff's own arrays, which the flush may release when it writes the
    // directory, so the numbers are copied out before it.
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
    // The first write and the last two are left out. With five writes, entries 1 and 2 are the
    // strip's pieces, and the range runs from the lowest start to the highest end.
    for (std::size_t i = 1; i + 2 < m_Writes.size(); ++i) {
        start = std::min(start, m_Writes[i].first);
        end = std::max(end, m_Writes[i].second);
    }
    // A libtiff that wrote in another order would fail here instead of passing header or directory
    // bytes off as compressed data.
    if (start != stripStart || end != stripEnd || end > m_Extent)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    data.assign(reinterpret_cast<const char*>(m_Buffer.Data() + start), static_cast<std::size_t>(end - start));
}

// Shows libtiff one file made of m_Head followed directly by m_Data, although the two lie in
// separate memory. The handle is the TiffStreamDec, which must not move while the TIFF is open.
struct TiffStreamDecCallbacks
{
    static TiffStreamDec& Self(thandle_t handle) { return *static_cast<TiffStreamDec*>(handle); }

    static std::uint64_t FileSize(const TiffStreamDec& self) { return self.m_Head.size() + self.m_Data.size(); }

    static tmsize_t Read(thandle_t handle, void* destination, tmsize_t count)
    {
        TiffStreamDec& self = Self(handle);
        // Checked before the cast, which would turn a negative count into a huge one.
        if (count <= 0)
            return 0;
        const std::uint64_t want = static_cast<std::uint64_t>(count);
        const std::uint64_t headSize = self.m_Head.size();
        std::uint64_t copied = 0;
        // A read that starts in the head stops at its end.
        if (self.m_Position < headSize) {
            // With a head of 182 bytes, a read of 40 at position 170 gets 12; the next one starts
            // in the data.
            copied = std::min(want, headSize - self.m_Position);
            std::memcpy(destination, self.m_Head.data() + self.m_Position, static_cast<std::size_t>(copied));
        } else if (self.m_Position < FileSize(self)) {
            const std::uint64_t at = self.m_Position - headSize;
            copied = std::min(want, self.m_Data.size() - at);
            std::memcpy(destination, self.m_Data.data() + at, static_cast<std::size_t>(copied));
        }
        self.m_Position += copied;
        // At or beyond the end nothing was copied, and the 0 returned means end of file.
        return static_cast<tmsize_t>(copied);
    }

    static tmsize_t Write(thandle_t handle, void*, tmsize_t)
    {
        // The file is only ever read.
        Self(handle).m_Errors.push_back(FOLVEX_ERROR(ERR_INCONSISTENCY));
        return -1;
    }

    static toff_t Seek(thandle_t handle, toff_t offset, int whence)
    {
        TiffStreamDec& self = Self(handle);
        switch (whence) {
        case SEEK_SET:
            self.m_Position = offset;
            break;
        case SEEK_CUR:
            self.m_Position += offset;
            break;
        case SEEK_END:
            self.m_Position = FileSize(self) + offset;
            break;
        default:
            self.m_Errors.push_back(FOLVEX_ERROR(ERR_INCONSISTENCY, whence));
            break;
        }
        return self.m_Position;
    }

    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t handle) { return FileSize(Self(handle)); }
    static int Map(thandle_t, void**, toff_t*) { return 0; }
    static void Unmap(thandle_t, void*, toff_t) {}
};

namespace {

// The TIFF field types for 16-bit and 32-bit unsigned values.
const std::uint16_t c_Short = 3;
const std::uint16_t c_Long = 4;

} // namespace

// Opens CCITT data as a TIFF. A negative k selects Group 4, 0 Group 3 with one-dimensional rows,
// and a positive one Group 3 with the two-dimensional option added below. size is the room first
// given to the decoded strip; Decode enlarges it if the tags call for more.
TiffStreamDec::TiffStreamDec(std::string& data, std::size_t size, std::uint32_t columns, std::uint32_t rows,
                             std::uint32_t rowsPerStrip, std::int64_t k, bool blackIs1, bool endOfLine,
                             bool encodedByteAlign, bool endOfBlock)
    : m_Data(data), m_Buffer(size)
{
    std::vector<std::pair<std::uint16_t, Entry>> entries = {
        {TIFFTAG_SUBFILETYPE, {c_Long, 0}},
        {TIFFTAG_IMAGEWIDTH, {c_Long, columns}},
        {TIFFTAG_IMAGELENGTH, {c_Long, rows}},
        {TIFFTAG_BITSPERSAMPLE, {c_Short, 1}},
        {TIFFTAG_COMPRESSION, {c_Short, std::uint32_t(k >= 0 ? COMPRESSION_CCITTFAX3 : COMPRESSION_CCITTFAX4)}},
        {TIFFTAG_PHOTOMETRIC, {c_Short, std::uint32_t(blackIs1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK)}},
        {TIFFTAG_FILLORDER, {c_Short, FILLORDER_MSB2LSB}},
        {TIFFTAG_ORIENTATION, {c_Short, ORIENTATION_TOPLEFT}},
        {TIFFTAG_SAMPLESPERPIXEL, {c_Short, 1}},
        {TIFFTAG_ROWSPERSTRIP, {c_Long, rowsPerStrip}},
        {TIFFTAG_PLANARCONFIG, {c_Short, PLANARCONFIG_CONTIG}},
        {TIFFTAG_SAMPLEFORMAT, {c_Short, SAMPLEFORMAT_UINT}},
    };
    if (k > 0)
        entries.push_back({TIFFTAG_T4OPTIONS, {c_Long, GROUP3OPT_2DENCODING}});
    Open(entries);
    try {
        // The fax mode has no place in a TIFF directory, so it is set on the open handle. A false
        // endOfLine or endOfBlock sets a flag, since those flags mean absence.
        const int faxMode = (endOfLine ? 0 : FAXMODE_NOEOL) | (encodedByteAlign ? FAXMODE_BYTEALIGN : 0)
                            | (endOfBlock ? 0 : FAXMODE_NORTC);
        if (TIFFSetField(m_Tiff, TIFFTAG_FAXMODE, faxMode) != 1)
            FOLVEX_THROW(ERR_UNKNOWN);
        TIFFSetMode(m_Tiff, 0);
    } catch (...) {
        // Open succeeded, but the destructor will not run if this constructor throws.
        CloseTiff();
        throw;
    }
}

// Opens LZW data laid out as the encoder writes it: one row of 8-bit samples. The width is the
// decoded size, which the caller must therefore know beforehand.
TiffStreamDec::TiffStreamDec(std::string& data, std::size_t size) : m_Data(data), m_Buffer(size)
{
    Open({{TIFFTAG_IMAGEWIDTH, {c_Long, static_cast<std::uint32_t>(size)}},
          {TIFFTAG_IMAGELENGTH, {c_Long, 1}},
          {TIFFTAG_BITSPERSAMPLE, {c_Short, 8}},
          {TIFFTAG_COMPRESSION, {c_Short, COMPRESSION_LZW}},
          {TIFFTAG_PHOTOMETRIC, {c_Short, PHOTOMETRIC_MINISWHITE}},
          {TIFFTAG_FILLORDER, {c_Short, FILLORDER_MSB2LSB}},
          {TIFFTAG_SAMPLESPERPIXEL, {c_Short, 1}},
          {TIFFTAG_ROWSPERSTRIP, {c_Long, 1}},
          {TIFFTAG_PLANARCONFIG, {c_Short, PLANARCONFIG_CONTIG}},
          {TIFFTAG_SAMPLEFORMAT, {c_Short, SAMPLEFORMAT_UINT}}});
    TIFFSetMode(m_Tiff, 0);
}

TiffStreamDec::~TiffStreamDec()
{
    CloseTiff();
}

void TiffStreamDec::CloseTiff()
{
    if (m_Tiff != nullptr)
        TIFFClose(m_Tiff);
    // Cleared so that a later call does not close the handle twice.
    m_Tiff = nullptr;
}

// Writes the TIFF header and a single directory into m_Head. The entries are taken by value
// because two are added and all are sorted here.
void TiffStreamDec::BuildHead(std::vector<std::pair<std::uint16_t, Entry>> entries)
{
    // The strip's place and length are known once every other entry is.
    const std::uint32_t count = static_cast<std::uint32_t>(entries.size() + 2);
    // The head takes 8 bytes of header, 2 for the entry count, 12 for each entry and 4 for the
    // next directory's offset. The strip thus starts at the first byte of m_Data: the LZW
    // constructor's 10 entries make 12, and the offset is 158.
    entries.push_back({TIFFTAG_STRIPOFFSETS, {c_Long, 14 + 12 * count}});
    entries.push_back({TIFFTAG_STRIPBYTECOUNTS, {c_Long, static_cast<std::uint32_t>(m_Data.size())}});
    // TIFF requires the entries of a directory in ascending order of their tags.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Low byte first whatever the host's byte order, to match the order the header declares.
    auto put16 = [&](std::uint32_t v) {
        m_Head.push_back(static_cast<std::uint8_t>(v & 0xFF));
        m_Head.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    m_Head = {0x49, 0x49, 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00};
    put16(count);
    for (const auto& entry : entries) {
        put16(entry.first);
        put16(entry.second.type);
        // Each entry holds one value, which fits the field itself, so no offsets to values
        // elsewhere are needed.
        put32(1);
        // A SHORT value fills the first two bytes of the field.
        put32(entry.second.type == c_Short ? (entry.second.value & 0xFFFF) : entry.second.value);
    }
    // An offset of 0 says that no further directory follows.
    put32(0);
}

void TiffStreamDec::Open(const std::vector<std::pair<std::uint16_t, Entry>>& entries)
{
    // A strip starts zeroed, so bytes libtiff leaves unwritten read as 0.
    std::memset(m_Buffer.Data(), 0, m_Buffer.Size());
    // The head must be complete before the open, during which libtiff already reads the header and
    // the directory.
    BuildHead(entries);
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
    TIFFOpenOptionsSetErrorHandlerExtR(options, IgnoreMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreMessage, nullptr);
    // In the mode, r opens for reading, m turns memory mapping off and c keeps libtiff from
    // chopping a large strip into smaller ones.
    m_Tiff = TIFFClientOpenExt("", "rmc", this, TiffStreamDecCallbacks::Read, TiffStreamDecCallbacks::Write,
                               TiffStreamDecCallbacks::Seek, TiffStreamDecCallbacks::Close,
                               TiffStreamDecCallbacks::Size, TiffStreamDecCallbacks::Map,
                               TiffStreamDecCallbacks::Unmap, options);
    TIFFOpenOptionsFree(options);
    // Both constructors call this, and neither would reach the destructor after a throw, so the
    // handle is closed here.
    try {
        ThrowNotedErrors();
        if (m_Tiff == nullptr)
            FOLVEX_THROW(ERR_UNKNOWN);
    } catch (...) {
        CloseTiff();
        throw;
    }
}

void TiffStreamDec::ThrowNotedErrors() const
{
    if (!m_Errors.empty())
        throw m_Errors;
}

// Decodes strip 0 and puts the result in the place of the compressed data. m_Data is replaced
// last, because Read serves libtiff from it.
void TiffStreamDec::Decode()
{
    // Computed by libtiff from the tags: one-bit rows 10 pixels wide, 3 to a strip, give 6 bytes.
    const tmsize_t stripSize = TIFFStripSize(m_Tiff);
    if (stripSize <= 0)
        FOLVEX_THROW(ERR_UNKNOWN);
    const std::size_t size = static_cast<std::size_t>(stripSize);
    // A strip larger than the caller said is given room first, within the
    // decoded-size limit; the new room is zeroed like the rest.
    if (size > m_Buffer.Size()) {
        const std::size_t before = m_Buffer.Size();
        m_Buffer.ReserveOutput(size, GetDecodedSizeLimit());
        // Cleared up to the buffer's new size, which need not be exactly the size asked for.
        std::memset(m_Buffer.Data() + before, 0, m_Buffer.Size() - before);
    }
    const tmsize_t decoded = TIFFReadEncodedStrip(m_Tiff, 0, m_Buffer.Data(), stripSize);
    if (decoded <= 0) {
        // An error noted by a callback is the more precise one, so it goes before the general
        // code.
        ThrowNotedErrors();
        FOLVEX_THROW(ERR_UNKNOWN);
    }
    TIFFFlush(m_Tiff);
    ThrowNotedErrors();
    // The whole strip is handed out even if fewer bytes were decoded; the rest are the zeros set
    // beforehand.
    m_Data.assign(reinterpret_cast<const char*>(m_Buffer.Data()), size);
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
