#include "Folvex/COS/Filter/Jbig2Stream.h"

#include <cstdlib>
#include <limits>
#include <new>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Filter/FilterCommon.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

// The codec's code for a row that does not arrive at one bit a pixel, and
// for a row that cannot be stored.
const int WrongDepth = -23;
const int RowNotStored = -500;

const std::size_t EOFSize = 11;

} // namespace

const std::uint8_t Jbig2Stream::m_EOF[11] = {0x7F, 0xFF, 0xFF, 0xFF, 0x33, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

Jbig2Stream::Jbig2Stream(IO::ConstStringBuffer::ConstPtr in, IO::MemBuffer::Ptr out, Buffer* growable)
    : m_In(in), m_Out(out), m_Growable(growable)
{
    if (!m_In || !m_Out)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    m_InLength = m_In->GetLength();
    if (m_InLength <= 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, m_InLength);
}

Jbig2Stream::~Jbig2Stream()
{
    if (m_CompressHandle != nullptr) {
        Jbig2::Document* handedOver = nullptr;
        Jbig2::CompressEnd(&m_CompressHandle, &handedOver);
        if (handedOver != nullptr)
            Jbig2::DocumentEnd(&handedOver);
    }
    if (m_Document != nullptr)
        Jbig2::DocumentEnd(&m_Document);
}

void Jbig2Stream::Check(int result) const
{
    if (result == Jbig2::Ok)
        return;
    // A size from the stream beyond the cap is damaged data, not a fault of
    // the codec.
    if (result == Jbig2::ErrorLimit)
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, result);
    FOLVEX_THROW(ERR_UNKNOWN, result);
}

// ---------------------------------------------------------------------------
// Compression

void Jbig2Stream::CompressStart()
{
    if (m_CompressHandle != nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    Check(Jbig2::CompressStart(&m_CompressHandle, Malloc, nullptr, Free, nullptr, nullptr, nullptr));
    Check(Jbig2::CompressSetProperty(m_CompressHandle, Jbig2::PropertyCoder, m_Coder));
    Check(Jbig2::CompressSetProperty(m_CompressHandle, Jbig2::PropertyGenericTemplate, m_GenericTemplate));
    Check(Jbig2::CompressSetProperty(m_CompressHandle, Jbig2::PropertySymbolMode, m_SymbolMode));
    Check(Jbig2::CompressSetProperty(m_CompressHandle, Jbig2::PropertySymbolQuality, m_SymbolQuality));
    Check(Jbig2::CompressSetProperty(m_CompressHandle, Jbig2::PropertyTextTemplate, m_TextTemplate));
    Check(Jbig2::CompressSetProperty(m_CompressHandle, Jbig2::PropertyEncodingMode, m_EncodingMode));
}

void Jbig2Stream::SetPositive(std::uint64_t property, std::uint64_t value, std::uint64_t& field)
{
    if (m_CompressHandle == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    if (value == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, value);
    Check(Jbig2::CompressSetProperty(m_CompressHandle, property, value));
    field = value;
}

void Jbig2Stream::SetWidth(std::uint64_t width)
{
    SetPositive(Jbig2::PropertyWidth, width, m_Width);
    try {
        m_Line.assign(std::size_t(width / 8 + (width % 8 != 0 ? 1 : 0)), 0);
    } catch (...) {
        FOLVEX_THROW(ERR_INCONSISTENCY);
    }
}

void Jbig2Stream::SetHeight(std::uint64_t height)
{
    SetPositive(Jbig2::PropertyHeight, height, m_Height);
}

void Jbig2Stream::SetDpmX(std::uint64_t dotsPerMetre)
{
    SetPositive(Jbig2::PropertyResolutionX, dotsPerMetre, m_DpmX);
}

void Jbig2Stream::SetDpmY(std::uint64_t dotsPerMetre)
{
    SetPositive(Jbig2::PropertyResolutionY, dotsPerMetre, m_DpmY);
}

void Jbig2Stream::Compress()
{
    if (m_CompressHandle == nullptr || m_Height == 0 || m_Line.empty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const std::size_t rowBytes = m_Line.size();
    char* line = reinterpret_cast<char*>(m_Line.data());
    for (std::uint64_t r = 0; r < m_Height; ++r) {
        std::uint64_t position = 0;
        if (__builtin_mul_overflow(r, std::uint64_t(rowBytes), &position) ||
            position > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            FOLVEX_THROW(ERR_WRONG_PARAM);
        // A row past the end of the data fails here.
        m_In->GetChars(std::int64_t(position), rowBytes, line);
        if (m_Invert)
            for (std::uint8_t& byte : m_Line)
                byte = std::uint8_t(~byte);
        Check(Jbig2::CompressLine(m_CompressHandle, m_Line.data()));
    }
}

void Jbig2Stream::CompressEnd()
{
    if (m_CompressHandle == nullptr || m_Document != nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    Check(Jbig2::CompressEnd(&m_CompressHandle, &m_Document));
}

void Jbig2Stream::Export()
{
    Check(Jbig2::DocumentExport(m_Document, Write, this, m_ExportFormat));
}

// ---------------------------------------------------------------------------
// Decoding

void Jbig2Stream::DocumentStart()
{
    if (m_Document != nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    Check(Jbig2::DocumentStart(&m_Document, Malloc, nullptr, Free, nullptr, Read, this,
                               std::uint64_t(m_InLength), nullptr, nullptr));
}

void Jbig2Stream::GetProperties()
{
    if (m_Document == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    std::uint64_t pages = 0;
    Check(Jbig2::DocumentGetProperty(m_Document, Jbig2::PropertyPageCount, &pages));
    if (pages != 1)
        FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE, "0 or more than one page", pages);
    Check(Jbig2::DocumentSetPage(m_Document, 0));
    Check(Jbig2::DocumentGetProperty(m_Document, Jbig2::PropertyWidth, &m_Width));
    Check(Jbig2::DocumentGetProperty(m_Document, Jbig2::PropertyHeight, &m_Height));
    Check(Jbig2::DocumentGetProperty(m_Document, Jbig2::PropertyResolutionX, &m_DpmX));
    Check(Jbig2::DocumentGetProperty(m_Document, Jbig2::PropertyResolutionY, &m_DpmY));
    std::uint64_t supported = 0;
    Check(Jbig2::DocumentGetProperty(m_Document, Jbig2::PropertyRegionsSupported, &supported));
    if (supported == 0)
        FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE, "Stream contains regions");
}

void Jbig2Stream::Decompress()
{
    if (m_Document == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const std::uint64_t wholePage[4] = {0, 0, 0, 0};
    Check(Jbig2::DocumentDecompressPage(m_Document, 1, 1, Output, this, wholePage));
}

void Jbig2Stream::DocumentEnd()
{
    if (m_Document == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    Check(Jbig2::DocumentEnd(&m_Document));
}

// ---------------------------------------------------------------------------
// Callbacks

void* Jbig2Stream::Malloc(std::size_t size, void*)
{
    return std::malloc(size);
}

int Jbig2Stream::Free(void* pointer, void*)
{
    std::free(pointer);
    return 0;
}

std::size_t Jbig2Stream::Read(std::uint8_t* buffer, std::uint64_t position, std::size_t count, void* context)
{
    if (buffer == nullptr || context == nullptr)
        return 0;
    Jbig2Stream* self = static_cast<Jbig2Stream*>(context);
    try {
        const std::uint64_t length = std::uint64_t(self->m_In->GetLength());
        std::size_t served = 0;
        if (position < length && count > 0) {
            served = std::size_t(std::min<std::uint64_t>(count, length - position));
            self->m_In->GetChars(std::int64_t(position), served, reinterpret_cast<char*>(buffer));
        }
        // Beyond the data the codec sees an end-of-file segment, as often as
        // it asks.
        for (; served < count; ++served) {
            buffer[served] = m_EOF[self->m_EOFPosition];
            self->m_EOFPosition = (self->m_EOFPosition + 1) % EOFSize;
        }
        return count;
    } catch (...) {
        return 0;
    }
}

bool Jbig2Stream::Store(std::uint64_t position, const std::uint8_t* bytes, std::size_t count, bool decoded)
{
    try {
        std::uint64_t end = 0;
        if (__builtin_add_overflow(position, std::uint64_t(count), &end) ||
            end > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return false;
        if (m_Growable != nullptr && end > std::uint64_t(m_Out->GetLength())) {
            if (decoded)
                m_Growable->ReserveOutput(std::size_t(end), GetDecodedSizeLimit());
            else
                m_Growable->Reserve(std::size_t(end));
            m_Out = boost::make_shared<IO::MemBuffer>(reinterpret_cast<char*>(m_Growable->Data()),
                                                      m_Growable->Size());
        }
        m_Out->PutChars(std::int64_t(position), reinterpret_cast<const char*>(bytes), count);
        return true;
    } catch (...) {
        return false;
    }
}

std::size_t Jbig2Stream::Write(const std::uint8_t* bytes, std::uint64_t position, std::size_t count,
                               void* context)
{
    if (bytes == nullptr || context == nullptr)
        return 0;
    Jbig2Stream* self = static_cast<Jbig2Stream*>(context);
    if (!self->Store(position, bytes, count, false))
        return 0;
    self->m_OutLength += count;
    return count;
}

int Jbig2Stream::Output(const std::uint8_t* row, std::uint64_t rowIndex, std::uint64_t width,
                        std::uint64_t bitsPerPixel, void* context)
{
    if (row == nullptr || context == nullptr)
        return 0;
    if (bitsPerPixel != 1)
        return WrongDepth;
    Jbig2Stream* self = static_cast<Jbig2Stream*>(context);
    const std::uint64_t rowBytes = width / 8 + (width % 8 != 0 ? 1 : 0);
    std::uint64_t position = 0;
    if (__builtin_mul_overflow(rowIndex, rowBytes, &position) ||
        rowBytes > std::numeric_limits<std::size_t>::max())
        return RowNotStored;
    const std::size_t n = std::size_t(rowBytes);
    const std::uint8_t* bytes = row;
    if (self->m_Invert) {
        try {
            self->m_Row.resize(n);
        } catch (...) {
            return RowNotStored;
        }
        for (std::size_t i = 0; i < n; ++i)
            self->m_Row[i] = std::uint8_t(~row[i]);
        bytes = self->m_Row.data();
    }
    if (!self->Store(position, bytes, n, true))
        return RowNotStored;
    self->m_OutLength += n;
    return 0;
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
