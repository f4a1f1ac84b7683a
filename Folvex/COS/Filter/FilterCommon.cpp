/*
 * Gives stream decoders a growable working buffer and reads their parameters from dictionaries.
 * Each thread keeps one block between uses; a Buffer borrows it, grows it by doubling and shrinks
 * it on release, while a nested Buffer on that thread allocates its own. Parameter lookups pass
 * through ResolveParameter, which follows a reference through the document and turns null objects
 * into absent ones, so the typed readers need only one test before falling back to a default. The
 * decoded size limit is shared by all threads.
 */
#include "FilterCommon.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ScratchBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

std::atomic<std::size_t> l_DecodedSizeLimit{c_DefaultDecodedSizeLimit};

// The calling thread's buffer; its block is freed when the thread ends.
struct ThreadBlock
{
    // Copying is barred because two copies would free the same block when destroyed.
    ThreadBlock() = default;
    ThreadBlock(const ThreadBlock&) = delete;
    ThreadBlock& operator=(const ThreadBlock&) = delete;
    ~ThreadBlock()
    {
        ReAllocateBuffer(data, 0);
        data = nullptr;
        size = 0;
    }

    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // Tells a further Buffer on this thread to allocate its own block instead of sharing this one.
    bool held = false;
};

thread_local ThreadBlock t_Block;

} // namespace

const Document* DocPtr::operator->() const
{
    // Checked on use, not on construction, so parameters that hold only direct values can be read
    // without a document.
    if (m_Document == nullptr)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return m_Document;
}

const Document& DocPtr::operator*() const
{
    return *operator->();
}

std::size_t GetThreadBufferStandingSize()
{
    // The floor of 1 matters because growth doubles the size: from 0 it would stay 0 and Reserve
    // would loop forever.
    return std::min(std::max(GetBufferStandingSize(), std::size_t(1)), c_ThreadBufferStandingSizeCap);
}

std::size_t GetThreadBufferSize()
{
    return t_Block.size;
}

bool IsThreadBufferHeld()
{
    return t_Block.held;
}

Buffer::Buffer(std::size_t size) : m_Data(nullptr), m_Size(0), m_ThreadBuffer(!t_Block.held)
{
    if (size > GetBufferSizeLimit())
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
    // A first request is met exactly, not by doubling: with a standing size of 4096, asking for 10
    // gives 4096 and asking for 10000 gives 10000.
    const std::size_t wanted = std::max(size, GetThreadBufferStandingSize());
    if (m_ThreadBuffer) {
        m_Data = t_Block.data;
        m_Size = t_Block.size;
    }
    // The thread's buffer stands at its standing size between holders
    // unless that size has changed since; a block of the holder's own is
    // new. On failure the thread's buffer is left as it was, not held.
    if (m_Size != wanted)
        Resize(wanted);
    // Set only once nothing more can throw. A constructor that throws gets no destructor call, so
    // an earlier mark would never be cleared.
    if (m_ThreadBuffer)
        t_Block.held = true;
}

Buffer::~Buffer()
{
    // A block of its own leaves t_Block alone, since the outer holder is still using it.
    if (!m_ThreadBuffer) {
        ReAllocateBuffer(m_Data, 0);
        return;
    }
    const std::size_t standing = GetThreadBufferStandingSize();
    if (m_Size > standing) {
        // An exception leaving a destructor would end the process.
        try {
            Resize(standing);
        } catch (...) {
            // Keeping the larger block is no failure of the release.
        }
    }
    t_Block.held = false;
}

void Buffer::Resize(std::size_t size)
{
    // The members change only after the call returns, so a throw leaves the old pointer and size
    // in place.
    m_Data = static_cast<std::uint8_t*>(ReAllocateBuffer(m_Data, size));
    m_Size = size;
    // The thread's record must follow each move, or the next holder would take over a stale
    // address.
    if (m_ThreadBuffer) {
        t_Block.data = m_Data;
        t_Block.size = m_Size;
    }
}

void Buffer::Extend()
{
    // Comparing with half the limit keeps the doubling from overflowing. With a limit of 32768, a
    // size of 16384 may still double, 16385 may not.
    if (m_Size > GetBufferSizeLimit() / 2)
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
    Resize(m_Size * 2);
}

void Buffer::Reserve(std::size_t size)
{
    while (m_Size < size)
        Extend();
}

void Buffer::ReserveOutput(std::size_t size, std::size_t limit)
{
    // The limit bounds the output, not the block: size 9000 under a limit of 10000 passes, yet
    // 4096 doubles to 16384.
    if (size > limit)
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
    while (m_Size < size) {
        // The buffer refuses to double past its own limit; output that needs
        // more is over what any decoder is allowed to produce.
        if (m_Size == 0 || m_Size > GetBufferSizeLimit() / 2)
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        // Extend's own limit test has just been passed here, so a failure now comes from the heap.
        Extend();
    }
}

std::size_t GetDecodedSizeLimit()
{
    return l_DecodedSizeLimit.load();
}

void SetDecodedSizeLimit(std::size_t limit)
{
    l_DecodedSizeLimit.store(limit);
}

ConstObjectPtr ResolveParameter(const ConstObjectPtr& value, const DocPtr& document)
{
    if (!value)
        return value;
    ConstObjectPtr result = value;
    if (value->kind == Object::Type::Reference)
        result = document->ReadIndirectObject(value->objID);
    // Tested after the read, so a reference to a null object counts as absent just like a direct
    // null.
    if (!result || result->kind == Object::Type::Null)
        return ConstObjectPtr();
    return result;
}

ConstObjectPtr GetParameter(const ConstObjectPtr& parameters, const std::string& key,
                            const DocPtr& document)
{
    // The parameters themselves are not resolved: a reference to a dictionary counts as having no
    // entries.
    if (!parameters || parameters->kind != Object::Type::Dictionary)
        return ConstObjectPtr();
    return ResolveParameter(parameters->dictItems.Get(key), document);
}

ConstObjectPtr GetImageEntry(const Object& image, const std::string& key,
                             const std::string& abbreviation, const DocPtr& document)
{
    const Dictionary& items = image.dictItems;
    return ResolveParameter(items.GetAny(key, abbreviation), document);
}

std::uint64_t SaturatedProduct(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product = 0;
    // The builtin reports overflow instead of wrapping: 2^33 times 2^31 is 2^64, which would wrap
    // to 0 and slip under any limit.
    if (__builtin_mul_overflow(a, b, &product))
        return std::numeric_limits<std::uint64_t>::max();
    return product;
}

std::int64_t GetImageSize(const Object& image, const std::string& key, const std::string& abbreviation,
                          const DocPtr& document, ErrorCode invalid)
{
    const ConstObjectPtr value = GetImageEntry(image, key, abbreviation, document);
    if (!value)
        BASTRA_THROW_INFO(Bastra::ErrorInfo(GetErrorCodeString(invalid)));
    if (value->kind != Object::Type::Numeric)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    const std::int64_t size = value->ToInt();
    if (size <= 0)
        BASTRA_THROW_INFO(Bastra::ErrorInfo(GetErrorCodeString(invalid)));
    return size;
}

std::int32_t ToInt32(const Object& value)
{
    std::int64_t number = value.ToInt();
    // Compared while still 64 bits wide; 2^40 cast first would become 0 and look valid.
    if (number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        FOLVEX_THROW(ERR_WRONG_FORMAT, number);
    return static_cast<std::int32_t>(number);
}

std::int64_t GetInt64Parameter(const ConstObjectPtr& parameters, const std::string& key,
                               std::int64_t defaultValue, const DocPtr& document)
{
    ConstObjectPtr value = GetParameter(parameters, key, document);
    // Tests the pointer, not the number, so a stored 0 wins over the default.
    return value ? value->ToInt() : defaultValue;
}

std::int32_t GetInt32Parameter(const ConstObjectPtr& parameters, const std::string& key,
                               std::int32_t defaultValue, const DocPtr& document)
{
    ConstObjectPtr value = GetParameter(parameters, key, document);
    return value ? ToInt32(*value) : defaultValue;
}

bool GetBoolParameter(const ConstObjectPtr& parameters, const std::string& key, bool defaultValue,
                      const DocPtr& document)
{
    ConstObjectPtr value = GetParameter(parameters, key, document);
    // Likewise, a stored false is returned even when the default is true.
    return value ? value->ToBoolean() : defaultValue;
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
