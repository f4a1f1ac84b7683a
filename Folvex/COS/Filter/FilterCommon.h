// What every stream filter shares: the document through which indirect
// parameters are read, the holder of the filter's working buffer, parameter
// reading, and the cap on decoded sizes.
//
// The shape of a filter: read every parameter first (a read may reach the
// document, which may decode streams of its own), then take the buffer with
// a Buffer, build the output in it, assign the output to the byte string in
// one step. The Buffer's destructor gives the buffer back also when the
// filter fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

class Document;

namespace Filter {

// A filter's optional document. Access to an absent document fails with
// ERR_PDF_SYNTAX (no data items): an indirect parameter in data that has no
// document (an inline image) is an error of the data.
class DocPtr
{
public:
    explicit DocPtr(const Document* document) : m_Document(document) {}

    const Document* operator->() const;
    const Document& operator*() const;
    // The pointer as given, possibly null; never fails.
    const Document* Get() const { return m_Document; }

private:
    const Document* m_Document;
};

// A filter's working buffer, held for the holder's life. Each thread has
// a buffer of its own, so that filters on different threads never wait for
// each other; a second holder on a thread that already holds its buffer
// gets a block of its own, freed with it. The thread's buffer starts at its
// standing size (GetThreadBufferStandingSize) and is shrunk back to it when
// a holder grew it beyond, so that one large stream does not keep its
// memory for the thread's life. The address changes when the buffer grows:
// use Data() after every growth.
class Buffer
{
public:
    // Takes the buffer, grown to at least size bytes (0: as it stands).
    // Above the size limit (GetBufferSizeLimit in ScratchBuffer.h), or when
    // the heap refuses, ERR_NOT_ENOUGH_MEMORY; nothing is held then.
    explicit Buffer(std::size_t size);
    // Gives the buffer back (shrunk to its standing size if it grew).
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    std::uint8_t* Data() const { return m_Data; }
    std::size_t Size() const { return m_Size; }

    // Doubles the buffer, keeping its content. ERR_NOT_ENOUGH_MEMORY beyond
    // the size limit or when the heap refuses; the buffer stays as it was.
    void Extend();
    // Doubles the buffer until it holds size bytes; errors as Extend.
    void Reserve(std::size_t size);
    // For decoders: doubles the buffer until it holds size bytes. A size
    // above limit, or above what the buffer may grow to, is decoded output
    // beyond what is accepted: ERR_PDF_STREAM_CORRUPTED. A heap that refuses
    // is ERR_NOT_ENOUGH_MEMORY.
    void ReserveOutput(std::size_t size, std::size_t limit);

private:
    // Resizes the block, keeping its content; unchanged on failure.
    void Resize(std::size_t size);

    std::uint8_t* m_Data;
    std::size_t m_Size;
    // Whether the block is the thread's buffer, not one of the holder's own.
    bool m_ThreadBuffer;
};

// A thread's buffer never stays larger than this between holders (4 MiB).
const std::size_t c_ThreadBufferStandingSizeCap = std::size_t(4) << 20;
// The size a thread's buffer starts with and returns to: the process
// scratch buffer's standing size (GetBufferStandingSize), at least 1 byte
// and at most c_ThreadBufferStandingSizeCap.
std::size_t GetThreadBufferStandingSize();
// The calling thread's buffer as it stands: its size (0 before its first
// use) and whether a holder on this thread has it now.
std::size_t GetThreadBufferSize();
bool IsThreadBufferHeld();

// The cap on the output of a decoder that does not know its output's size
// in advance: 1 GiB unless changed. A decoder whose output would exceed it
// fails with ERR_PDF_STREAM_CORRUPTED.
const std::size_t c_DefaultDecodedSizeLimit = std::size_t(1) << 30;
std::size_t GetDecodedSizeLimit();
void SetDecodedSizeLimit(std::size_t limit);

// A value as a parameter: a reference is read through the document (one
// level; what it names is the value). A null object counts as absent and
// gives a null pointer, as does a null value.
ConstObjectPtr ResolveParameter(const ConstObjectPtr& value, const DocPtr& document);

// The entry under key of a parameter dictionary, resolved. Null when the
// parameters are null, not a dictionary, or have no such entry.
ConstObjectPtr GetParameter(const ConstObjectPtr& parameters, const std::string& key,
                            const DocPtr& document);

// The entry of an image's dictionary (a stream, or an inline image's
// dictionary) under its full key or its inline abbreviation, whichever comes
// first, resolved; null when absent.
ConstObjectPtr GetImageEntry(const Object& image, const std::string& key,
                             const std::string& abbreviation, const DocPtr& document);

// Width or Height of an image's dictionary, as GetImageEntry finds it: a
// number above zero. An absent value, or one not above zero, fails with the
// code given; a value of another kind with ERR_PDF_SYNTAX; neither with data
// items.
std::int64_t GetImageSize(const Object& image, const std::string& key, const std::string& abbreviation,
                          const DocPtr& document, ErrorCode invalid);

// An integer parameter, or defaultValue when absent. The value is read with
// Object::ToInt (a value that is no number fails with ERR_WRONG_FORMAT, the
// fraction is dropped); a value outside the result type fails with
// ERR_WRONG_FORMAT instead of wrapping.
std::int64_t GetInt64Parameter(const ConstObjectPtr& parameters, const std::string& key,
                               std::int64_t defaultValue, const DocPtr& document);
std::int32_t GetInt32Parameter(const ConstObjectPtr& parameters, const std::string& key,
                               std::int32_t defaultValue, const DocPtr& document);
// A flag parameter, or defaultValue when absent; read with
// Object::ToBoolean, whose error a non-boolean value raises.
bool GetBoolParameter(const ConstObjectPtr& parameters, const std::string& key, bool defaultValue,
                      const DocPtr& document);

// A number object's value as a signed 32-bit number; ToInt's errors
// pass, a value outside 32 bits fails with ERR_WRONG_FORMAT.
std::int32_t ToInt32(const Object& value);

// a × b, or the largest 64-bit value when the product does not fit: sizes
// from a file compared with a limit never wrap.
std::uint64_t SaturatedProduct(std::uint64_t a, std::uint64_t b);

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
