#include "Folvex/COS/Filter/Jbig2Codec.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <jbig2.h>

#include "Folvex/COS/Filter/FaxCodec.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/COS/Filter/Jbig2Encoder.h"
#include "Folvex/COS/Filter/Jbig2Segments.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {
namespace Jbig2 {

namespace {

const std::uint32_t PageInformationNumber = 0;
const std::uint32_t RegionNumber = 1;
const std::uint32_t PageNumber = 1;

// The end-of-file segment header that follows the data.
const std::size_t EndOfFileHeaderSize = 11;

// Room for jbig2dec's own tables and the regions it composes besides the
// page.
const std::uint64_t DecoderAllowance = std::uint64_t(64) << 20;

const std::size_t FeedChunk = 65536;

std::uint64_t SaturatedAdd(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return std::numeric_limits<std::uint64_t>::max();
    return sum;
}

// jbig2dec's allocator over the caller's callbacks: every block carries its
// size in front, and the blocks outstanding never exceed the cap.
struct CappedAllocator
{
    Jbig2Allocator base;  // first, so that jbig2dec's pointer is ours
    MallocCallback allocate;
    void* allocateContext;
    FreeCallback release;
    void* releaseContext;
    std::uint64_t cap;
    std::uint64_t used = 0;
    bool overCap = false;
    bool refused = false;
};

const std::size_t BlockHeader = alignof(std::max_align_t);

void* CappedAllocate(Jbig2Allocator* allocator, std::size_t size)
{
    CappedAllocator* self = reinterpret_cast<CappedAllocator*>(allocator);
    if (size > self->cap - self->used || size > std::numeric_limits<std::size_t>::max() - BlockHeader) {
        self->overCap = true;
        return nullptr;
    }
    void* block = self->allocate(size + BlockHeader, self->allocateContext);
    if (block == nullptr) {
        self->refused = true;
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    self->used += size;
    return static_cast<char*>(block) + BlockHeader;
}

std::size_t BlockSize(void* pointer)
{
    std::size_t size = 0;
    std::memcpy(&size, static_cast<char*>(pointer) - BlockHeader, sizeof size);
    return size;
}

void CappedFree(Jbig2Allocator* allocator, void* pointer)
{
    if (pointer == nullptr)
        return;
    CappedAllocator* self = reinterpret_cast<CappedAllocator*>(allocator);
    self->used -= BlockSize(pointer);
    self->release(static_cast<char*>(pointer) - BlockHeader, self->releaseContext);
}

void* CappedReallocate(Jbig2Allocator* allocator, void* pointer, std::size_t size)
{
    if (pointer == nullptr)
        return CappedAllocate(allocator, size);
    if (size == 0) {
        CappedFree(allocator, pointer);
        return nullptr;
    }
    void* moved = CappedAllocate(allocator, size);
    if (moved == nullptr)
        return nullptr;  // the old block stays, as realloc leaves it
    std::memcpy(moved, pointer, std::min(size, BlockSize(pointer)));
    CappedFree(allocator, pointer);
    return moved;
}

struct Messages
{
    MessageCallback message;
    void* context;
};

void ForwardMessage(void* data, const char* text, Jbig2Severity severity, std::uint32_t)
{
    const Messages* messages = static_cast<const Messages*>(data);
    if (messages->message != nullptr && severity >= JBIG2_SEVERITY_WARNING && text != nullptr)
        messages->message(text, messages->context);
}

} // namespace

struct Compression
{
    MessageCallback message = nullptr;
    void* messageContext = nullptr;

    std::uint64_t coder = CoderArithmetic;
    std::uint64_t genericTemplate = 0;
    std::uint64_t textTemplate = 0;
    std::uint64_t symbolMode = 1;
    std::uint64_t symbolQuality = 5;
    std::uint64_t encodingMode = 0;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t resolutionX = 0;
    std::uint64_t resolutionY = 0;

    std::uint64_t rows = 0;
    // Arithmetic coding.
    std::unique_ptr<GenericRegionCoder> region;
    MQEncoder encoder;
    MQContexts contexts;
    // MMR coding.
    std::unique_ptr<Fax::MemoryOutput> mmrOutput;
    std::unique_ptr<Fax::G4Encoder> mmrEncoder;
};

struct Document
{
    MessageCallback message = nullptr;
    void* messageContext = nullptr;

    // A compressed page: its segments, ready for export.
    bool compressed = false;
    std::string segments;
    PageFacts compressedPage;

    // A stream to decode.
    MallocCallback allocate = nullptr;
    void* allocateContext = nullptr;
    FreeCallback release = nullptr;
    void* releaseContext = nullptr;
    ReadCallback read = nullptr;
    void* readContext = nullptr;
    std::uint64_t inputLength = 0;
    StreamFacts facts;
    std::size_t page = 0;

    const PageFacts* Page() const
    {
        if (compressed)
            return &compressedPage;
        return page < facts.pages.size() ? &facts.pages[page] : nullptr;
    }
    int Decompress(OutputCallback output, void* outputContext);
};

// ---------------------------------------------------------------------------
// Compression

int CompressStart(Compression** handle, MallocCallback allocate, void*, FreeCallback release, void*,
                  MessageCallback message, void* messageContext)
{
    if (handle == nullptr || allocate == nullptr || release == nullptr)
        return ErrorArgument;
    *handle = nullptr;
    Compression* compression = new (std::nothrow) Compression;
    if (compression == nullptr)
        return ErrorMemory;
    compression->message = message;
    compression->messageContext = messageContext;
    *handle = compression;
    return Ok;
}

int CompressSetProperty(Compression* handle, std::uint64_t property, std::uint64_t value)
{
    if (handle == nullptr)
        return ErrorArgument;
    if (handle->rows != 0)
        return ErrorState;
    const std::uint64_t largest32 = 0xFFFFFFFF;
    auto set = [value](std::uint64_t& field, std::uint64_t lowest, std::uint64_t highest) {
        if (value < lowest || value > highest)
            return int(ErrorProperty);
        field = value;
        return int(Ok);
    };
    switch (property) {
    case PropertyCoder:
        if (value != CoderMMR && value != CoderArithmetic)
            return ErrorProperty;
        handle->coder = value;
        return Ok;
    case PropertyGenericTemplate: return set(handle->genericTemplate, 0, 3);
    case PropertyTextTemplate: return set(handle->textTemplate, 0, 3);
    case PropertySymbolMode: return set(handle->symbolMode, 0, 2);
    case PropertySymbolQuality: return set(handle->symbolQuality, 0, 10);
    case PropertyEncodingMode: return set(handle->encodingMode, 0, 1);
    case PropertyWidth: return set(handle->width, 1, largest32);
    case PropertyHeight: return set(handle->height, 1, largest32);
    case PropertyResolutionX: return set(handle->resolutionX, 1, largest32);
    case PropertyResolutionY: return set(handle->resolutionY, 1, largest32);
    default: return ErrorProperty;
    }
}

int CompressLine(Compression* handle, const std::uint8_t* row)
{
    if (handle == nullptr || row == nullptr)
        return ErrorArgument;
    if (handle->width == 0 || handle->height == 0 || handle->rows >= handle->height)
        return ErrorState;
    try {
        if (handle->rows == 0) {
            if (handle->coder == CoderMMR) {
                if (handle->width > std::uint64_t(Fax::MaxColumns))
                    return ErrorProperty;
                handle->mmrOutput.reset(new Fax::MemoryOutput((handle->width + 7) / 8));
                handle->mmrEncoder.reset(
                    new Fax::G4Encoder(*handle->mmrOutput, std::int32_t(handle->width), 65536));
            } else {
                const int templateNumber = int(handle->genericTemplate);
                handle->region.reset(
                    new GenericRegionCoder(std::uint32_t(handle->width), templateNumber, true));
                handle->contexts.assign(GenericContextCount(templateNumber), 0);
            }
        }
        if (handle->mmrEncoder)
            handle->mmrEncoder->Write(row, std::size_t((handle->width + 7) / 8));
        else
            handle->region->EncodeRow(row, handle->encoder, handle->contexts);
        ++handle->rows;
        return Ok;
    } catch (const std::bad_alloc&) {
        return ErrorMemory;
    } catch (const Fax::Exception&) {
        return ErrorLimit;  // the coded rows outgrew what a block may hold
    } catch (...) {
        return ErrorArgument;
    }
}

int CompressEnd(Compression** handle, Document** document)
{
    if (handle == nullptr || *handle == nullptr)
        return ErrorArgument;
    std::unique_ptr<Compression> compression(*handle);
    *handle = nullptr;
    if (document == nullptr)
        return ErrorArgument;
    if (compression->rows == 0 || compression->rows != compression->height)
        return ErrorState;
    try {
        std::string data = RegionInformation(std::uint32_t(compression->width),
                                             std::uint32_t(compression->height), 0, 0, 0);
        if (compression->mmrEncoder) {
            compression->mmrEncoder->Flush();
            data.push_back(char(1));  // MMR, no adaptive pixels
            data.append(reinterpret_cast<const char*>(compression->mmrOutput->Buffer()),
                        compression->mmrOutput->Count());
        } else {
            compression->encoder.Flush();
            data += GenericRegionCoder::RegionFlags(int(compression->genericTemplate), true);
            data += compression->encoder.Bytes();
        }
        if (data.size() > 0xFFFFFFFF)
            return ErrorLimit;

        std::unique_ptr<Document> result(new Document);
        result->compressed = true;
        result->message = compression->message;
        result->messageContext = compression->messageContext;
        PageFacts& page = result->compressedPage;
        page.page = PageNumber;
        page.width = std::uint32_t(compression->width);
        page.height = std::uint32_t(compression->height);
        page.resolutionX = std::uint32_t(compression->resolutionX);
        page.resolutionY = std::uint32_t(compression->resolutionY);
        page.flags = compression->encodingMode == 0 ? 1 : 0;  // eventually lossless
        const std::string pageInformation =
            PageInformation(page.width, page.height, page.resolutionX, page.resolutionY, page.flags);
        result->segments = SegmentHeader(PageInformationNumber, PageInformationSegment, PageNumber, {},
                                         std::uint32_t(pageInformation.size())) +
                           pageInformation +
                           SegmentHeader(RegionNumber, ImmediateLosslessGenericRegionSegment, PageNumber, {},
                                         std::uint32_t(data.size())) +
                           data;
        *document = result.release();
        return Ok;
    } catch (const std::bad_alloc&) {
        return ErrorMemory;
    } catch (...) {
        return ErrorLimit;
    }
}

// ---------------------------------------------------------------------------
// Documents

int DocumentStart(Document** document, MallocCallback allocate, void* allocateContext, FreeCallback release,
                  void* releaseContext, ReadCallback read, void* readContext, std::uint64_t inputLength,
                  MessageCallback message, void* messageContext)
{
    if (document == nullptr || allocate == nullptr || release == nullptr || read == nullptr)
        return ErrorArgument;
    *document = nullptr;
    try {
        std::unique_ptr<Document> result(new Document);
        result->allocate = allocate;
        result->allocateContext = allocateContext;
        result->release = release;
        result->releaseContext = releaseContext;
        result->read = read;
        result->readContext = readContext;
        result->inputLength = inputLength;
        result->message = message;
        result->messageContext = messageContext;
        bool readFailed = false;
        const ReadBytes reader = [&](std::uint64_t position, std::size_t count, std::uint8_t* out) {
            if (read(out, position, count, readContext) == count)
                return true;
            readFailed = true;
            return false;
        };
        result->facts = ScanSegments(reader, inputLength);
        if (readFailed)
            return ErrorRead;
        *document = result.release();
        return Ok;
    } catch (const std::bad_alloc&) {
        return ErrorMemory;
    } catch (...) {
        return ErrorData;
    }
}

int DocumentGetProperty(Document* document, std::uint64_t property, std::uint64_t* value)
{
    if (document == nullptr || value == nullptr)
        return ErrorArgument;
    const PageFacts* page = document->Page();
    switch (property) {
    case PropertyPageCount:
        *value = document->compressed ? 1 : document->facts.pages.size();
        return Ok;
    case PropertyRegionsSupported:
        *value = document->compressed || document->facts.supported ? 1 : 0;
        return Ok;
    case PropertyWidth:
    case PropertyHeight:
    case PropertyResolutionX:
    case PropertyResolutionY:
        if (page == nullptr)
            return ErrorState;
        *value = property == PropertyWidth    ? page->width
                 : property == PropertyHeight ? page->Height()
                 : property == PropertyResolutionX ? page->resolutionX
                                                    : page->resolutionY;
        return Ok;
    default:
        return ErrorProperty;
    }
}

int DocumentSetPage(Document* document, std::uint64_t pageIndex)
{
    if (document == nullptr)
        return ErrorArgument;
    const std::uint64_t pages = document->compressed ? 1 : document->facts.pages.size();
    if (pageIndex >= pages)
        return ErrorArgument;
    document->page = std::size_t(pageIndex);
    return Ok;
}

int DocumentDecompressPage(Document* document, std::uint64_t scaleUp, std::uint64_t scaleDown,
                           OutputCallback output, void* outputContext, const std::uint64_t region[4])
{
    if (document == nullptr || output == nullptr || region == nullptr || scaleUp != 1 || scaleDown != 1 ||
        region[0] != 0 || region[1] != 0 || region[2] != 0 || region[3] != 0)
        return ErrorArgument;
    if (document->compressed)
        return ErrorState;
    try {
        return document->Decompress(output, outputContext);
    } catch (const std::bad_alloc&) {
        return ErrorMemory;
    } catch (...) {
        return ErrorData;
    }
}

int Document::Decompress(OutputCallback output, void* outputContext)
{
    const PageFacts* selected = Page();
    if (selected == nullptr)
        return ErrorState;
    const std::uint64_t width = selected->width;
    const std::uint64_t height = selected->Height();
    const std::uint64_t rowBytes = (width + 7) / 8;
    const std::uint64_t pageBytes = SaturatedProduct(rowBytes, height);

    // jbig2dec's memory is bounded by what the page itself needs (the page,
    // a region as large, the input and its tables), or by the decoded-size
    // limit when the stream leaves the page's height open. Sizes the stream
    // declares are checked against it before jbig2dec sees any of it.
    const std::uint64_t limit = GetDecodedSizeLimit();
    const std::uint64_t cap =
        selected->height != 0xFFFFFFFF
            ? SaturatedAdd(SaturatedAdd(SaturatedProduct(pageBytes, 4), SaturatedProduct(inputLength, 2)),
                           DecoderAllowance)
            : limit;
    if (pageBytes > limit || facts.largestDeclared > cap || !facts.countsFitData)
        return ErrorLimit;

    CappedAllocator allocator;
    allocator.base.alloc = CappedAllocate;
    allocator.base.free = CappedFree;
    allocator.base.realloc = CappedReallocate;
    allocator.allocate = allocate;
    allocator.allocateContext = allocateContext;
    allocator.release = release;
    allocator.releaseContext = releaseContext;
    allocator.cap = cap;
    Messages messages{message, messageContext};
    auto failure = [&allocator]() {
        return allocator.overCap ? int(ErrorLimit) : allocator.refused ? int(ErrorMemory) : int(ErrorData);
    };

    Jbig2Ctx* context = jbig2_ctx_new(&allocator.base, JBIG2_OPTIONS_EMBEDDED, nullptr, ForwardMessage, &messages);
    if (context == nullptr)
        return failure();
    struct ContextOwner
    {
        Jbig2Ctx* context;
        Jbig2Image* image = nullptr;
        ~ContextOwner()
        {
            if (image != nullptr)
                jbig2_release_page(context, image);
            jbig2_ctx_free(context);
        }
    } owner{context};

    // The page's own segments and the global ones, then an end-of-file
    // segment after the data.
    std::vector<std::uint8_t> chunk(FeedChunk);
    for (const SegmentFacts& segment : facts.segments) {
        if (segment.page != 0 && segment.page != selected->page)
            continue;
        for (std::uint64_t done = 0; done < segment.length;) {
            const std::size_t count = std::size_t(std::min<std::uint64_t>(FeedChunk, segment.length - done));
            if (read(chunk.data(), segment.offset + done, count, readContext) != count)
                return ErrorRead;
            if (jbig2_data_in(context, chunk.data(), count) < 0)
                return failure();
            done += count;
        }
    }
    if (read(chunk.data(), inputLength, EndOfFileHeaderSize, readContext) != EndOfFileHeaderSize)
        return ErrorRead;
    if (jbig2_data_in(context, chunk.data(), EndOfFileHeaderSize) < 0)
        return failure();

    // PDF streams carry no end-of-page segment.
    owner.image = jbig2_page_out(context);
    if (owner.image == nullptr) {
        if (jbig2_complete_page(context) < 0)
            return failure();
        owner.image = jbig2_page_out(context);
    }
    if (owner.image == nullptr)
        return failure();

    const Jbig2Image& image = *owner.image;
    std::vector<std::uint8_t> row(std::size_t(rowBytes) + 1, 0);
    const std::size_t copied = std::min<std::size_t>(std::size_t(rowBytes), (std::size_t(image.width) + 7) / 8);
    const std::uint8_t lastMask = width % 8 == 0 ? 0xFF : std::uint8_t(0xFF << (8 - width % 8));
    for (std::uint64_t r = 0; r < height; ++r) {
        std::fill(row.begin(), row.end(), 0);
        if (r < image.height && copied > 0) {
            std::memcpy(row.data(), image.data + std::size_t(r) * image.stride, copied);
            // Pixels beyond the decoded width, and padding bits, are white.
            if (image.width < width && image.width % 8 != 0)
                row[copied - 1] &= std::uint8_t(0xFF << (8 - image.width % 8));
        }
        if (rowBytes > 0)
            row[std::size_t(rowBytes) - 1] &= lastMask;
        const int result = output(row.data(), r, width, 1, outputContext);
        if (result != 0)
            return result;
    }
    return Ok;
}

int DocumentExport(Document* document, WriteCallback write, void* writeContext, std::uint64_t format)
{
    if (document == nullptr || write == nullptr)
        return ErrorArgument;
    if (format != ExportPdfStream)
        return ErrorFormat;
    if (!document->compressed)
        return ErrorState;
    const std::string& bytes = document->segments;
    if (write(reinterpret_cast<const std::uint8_t*>(bytes.data()), 0, bytes.size(), writeContext) != bytes.size())
        return ErrorWrite;
    return Ok;
}

int DocumentEnd(Document** document)
{
    if (document == nullptr || *document == nullptr)
        return ErrorArgument;
    delete *document;
    *document = nullptr;
    return Ok;
}

} // namespace Jbig2
} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
