// Our JBIG2 codec layer, with handles, numbered properties and callbacks
// for memory, input and output, as the JBIG2 filter's adapter drives it.
//
// Compression codes a 1-bit image fed row by row as a single page: a page
// information segment and one immediate lossless generic region, either
// arithmetic coded (any of the four templates with their nominal adaptive
// pixels, with typical prediction) or MMR coded; it exports the segments
// without a file header, as PDF embeds them. The symbol settings are
// accepted and have no effect: no symbols are made.
//
// Decompression takes a stream in the embedded organisation (global
// segments, if any, in front of the page's own), walks its segment headers
// for the page facts, and decodes the page through jbig2dec. jbig2dec's
// memory comes through the caller's allocation callbacks under a cap
// derived from the page's size and the input's length, never beyond the
// decoded-size limit (GetDecodedSizeLimit).
//
// Rows are packed eight pixels a byte, first pixel in the most significant
// bit, 1 = black, as JBIG2 has it. Every call returns Ok or one of the
// negative codes below; a callback's failure code is passed on unchanged.
// No call throws.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {
namespace Jbig2 {

enum ResultCode : int
{
    Ok = 0,
    ErrorArgument = -1,  // a null handle or pointer, an argument out of range
    ErrorState = -2,     // a call out of order
    ErrorProperty = -3,  // an unknown property, or a value outside its range
    ErrorMemory = -4,    // the allocation callback refused
    ErrorLimit = -5,     // a size in the stream beyond what may be reserved
    ErrorData = -6,      // data that breaks the format
    ErrorRead = -7,      // the input callback served fewer bytes than asked
    ErrorWrite = -8,     // the output callback stored fewer bytes than given
    ErrorFormat = -9,    // an export format other than ExportPdfStream
};

enum Property : std::uint64_t
{
    PropertyPageCount = 10,
    PropertyWidth = 11,
    PropertyHeight = 12,
    PropertyResolutionX = 13,  // pixels per metre
    PropertyResolutionY = 14,
    PropertyCoder = 30,              // CoderMMR or CoderArithmetic
    PropertyGenericTemplate = 40,    // 0 to 3
    PropertyTextTemplate = 41,       // 0 to 3
    PropertySymbolMode = 50,         // 0 to 2
    PropertySymbolQuality = 51,      // 0 to 10
    PropertyEncodingMode = 60,       // 0: the page is flagged eventually lossless; or 1
    PropertyRegionsSupported = 70,   // 1 when the decoder handles every segment
};

const std::uint64_t CoderMMR = 10;
const std::uint64_t CoderArithmetic = 20;
// A single page as segments without a file header, as PDF streams hold it.
const std::uint64_t ExportPdfStream = 100;

using MallocCallback = void* (*)(std::size_t size, void* context);
using FreeCallback = int (*)(void* pointer, void* context);
// Fills buffer with count input bytes from position; returns the bytes
// served.
using ReadCallback = std::size_t (*)(std::uint8_t* buffer, std::uint64_t position, std::size_t count,
                                     void* context);
// Stores count exported bytes at position; returns the bytes stored.
using WriteCallback = std::size_t (*)(const std::uint8_t* bytes, std::uint64_t position, std::size_t count,
                                      void* context);
// Takes one decoded row of width pixels; returns 0, or a negative code that
// ends the decompression with that code.
using OutputCallback = int (*)(const std::uint8_t* row, std::uint64_t rowIndex, std::uint64_t width,
                               std::uint64_t bitsPerPixel, void* context);
// Receives the decoder's messages; may be null.
using MessageCallback = void (*)(const char* message, void* context);

struct Compression;
struct Document;

// Compression: start, properties, one call per row, end. Width and height
// must be set before the first row, and every row must have been given
// before the end, which hands over a document to export.
int CompressStart(Compression** handle, MallocCallback allocate, void* allocateContext, FreeCallback release,
                  void* releaseContext, MessageCallback message, void* messageContext);
int CompressSetProperty(Compression* handle, std::uint64_t property, std::uint64_t value);
int CompressLine(Compression* handle, const std::uint8_t* row);
// Ends the compression and clears *handle, also when it fails. On success
// *document is the compressed page.
int CompressEnd(Compression** handle, Document** document);

// Opens a coded stream of inputLength bytes, read through the callback,
// and walks its segment headers. The input is read only within its length,
// except for the one end-of-file segment header read at inputLength after
// the data.
int DocumentStart(Document** document, MallocCallback allocate, void* allocateContext, FreeCallback release,
                  void* releaseContext, ReadCallback read, void* readContext, std::uint64_t inputLength,
                  MessageCallback message, void* messageContext);
int DocumentGetProperty(Document* document, std::uint64_t property, std::uint64_t* value);
// Selects the page the page properties and the decompression refer to.
int DocumentSetPage(Document* document, std::uint64_t pageIndex);
// Decodes the selected page and hands over its rows in order, exactly as
// many as PropertyHeight says (rows the stream leaves out are white).
// Scaling must be 1 : 1 and the region {0, 0, 0, 0} (the whole page).
int DocumentDecompressPage(Document* document, std::uint64_t scaleUp, std::uint64_t scaleDown,
                           OutputCallback output, void* outputContext, const std::uint64_t region[4]);
// Writes a compressed document through the callback, from position 0.
int DocumentExport(Document* document, WriteCallback write, void* writeContext, std::uint64_t format);
// Releases the document and clears *document.
int DocumentEnd(Document** document);

} // namespace Jbig2
} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
