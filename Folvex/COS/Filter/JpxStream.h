// The adapter between the JPEG 2000 filters and the codec library
// (OpenJPEG). A filter call makes one on its stack and uses it in one
// direction. The library reads and writes through stream callbacks over our
// own memory: the coded data is read in place, and the coded file or the
// decoded samples go straight into the borrowed scratch buffer.
//
// Samples pass in PDF's packing (PackedSamples.h) at the image's own depth
// in both directions. Coding takes samples of fewer than 8 bits as 8-bit
// samples of the same values (readers widen JPEG 2000 samples by shifting,
// which would darken them). A decoded depth that PDF cannot pack is scaled
// to 8 bits (below 8) or 16 bits (above 8).
//
// Every operation that needs an open run and finds none fails with
// ERR_INCONSISTENCY. A failing library call is ERR_UNKNOWN with one data
// item, a negative result code: the code of the callback that failed
// during the call, else c_LibraryFailure. The callbacks never throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FilterCommon.h"
#include "Jp2Boxes.h"

struct opj_image;

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

// An open coding or decoding run of the library.
struct JpxRun;

class JpxStream
{
public:
    // The enumerated colour spaces: the encoder chooses 10, 20 or 50 by the
    // component count; the decoder reports any of them, 0 for one it does
    // not know. A palette's code would be that of its colours plus 1.
    static constexpr std::uint64_t c_Gray = 10;
    static constexpr std::uint64_t c_SRGB = 20;
    static constexpr std::uint64_t c_SYCC = 30;
    static constexpr std::uint64_t c_ICC = 40;
    static constexpr std::uint64_t c_CMYK = 50;
    static constexpr std::uint64_t c_CIELab = 60;

    // Result codes.
    static constexpr std::int64_t c_LibraryFailure = -1;
    static constexpr std::int64_t c_MissingBytes = -2;   // Read without buffer or context
    static constexpr std::int64_t c_MissingOutput = -3;  // Write or Output without bytes or context
    static constexpr std::int64_t c_MissingSamples = -5; // Input without buffer or context
    static constexpr std::int64_t c_TransferFailed = -100;

    // input: the raw samples (coding) or the coded data (decoding), which
    // must stay unchanged while the stream lives. output: the borrowed
    // scratch buffer, which receives the result from its start.
    JpxStream(const std::uint8_t* input, std::size_t inputLength, Buffer& output);
    // Ends an open run, ignoring its result.
    ~JpxStream();
    JpxStream(const JpxStream&) = delete;
    JpxStream& operator=(const JpxStream&) = delete;

    // The components of a colour space's name, as SetSamplesPerPixel takes
    // them; 0 for a name it refuses.
    static std::uint64_t ComponentsOf(const std::string& colorSpace);

    // Coding, in this order. The setters check the run before the value.
    //
    // 1 for "DeviceGray", "G" or "CalGray", 3 for "DeviceRGB", "RGB" or
    // "CalRGB", 4 for "DeviceCMYK", "CMYK" or "CalCMYK"; another name is
    // ERR_PDF_UNSUPPORTED_FEATURE with the name.
    void SetSamplesPerPixel(const std::string& colorSpace);
    // A run already open is ERR_INCONSISTENCY; a component count other than
    // 1, 3 or 4 is ERR_UNKNOWN with the count.
    void CompressStart();
    // 0 is ERR_WRONG_PARAM with the value.
    void SetWidth(std::uint64_t width);
    void SetHeight(std::uint64_t height);
    // Outside 1 to 38: ERR_WRONG_PARAM with the value.
    void SetBitsPerSample(std::uint64_t bits);
    // Gray, sRGB or CMYK by the component count.
    void SetColorSpace();
    // Outside 1 to 100: ERR_WRONG_PARAM with the value. Every quality codes
    // with the irreversible 9/7 wavelet: 100 keeps every coding pass, below
    // it the coding aims at a distortion that falls with the quality.
    void SetQuality(std::int64_t quality);
    // Hands the library the output callbacks and the coding settings.
    void SetProperties();
    // Codes the whole image, pulling the samples through Input and pushing
    // a JP2 file through Write.
    void CompressImage();
    // Releases the run.
    void CompressEnd();

    // Decoding, in this order.
    //
    // Opens the run over Read, which reads the file's boxes and the
    // code-stream's main header. Data of neither form, or whose header the
    // library refuses, is ERR_UNKNOWN. A code-stream whose tile and
    // component counts would make the library reserve more than a quarter
    // of the decoded-size limit (64 MiB at least) for its per-tile state is
    // ERR_PDF_STREAM_CORRUPTED, before the library sees it.
    void DecompressStart();
    // Asks for the whole image at full resolution.
    void SetDecompProperties();
    // Reads the image description: width and height of component 0, the
    // component count and the delivered depth (that of the deepest
    // component). A palette is ERR_PDF_UNSUPPORTED_FEATURE.
    void GetProperties();
    // Whether the image's dictionary gives the colour space, which then
    // holds over the data's own (false unless set).
    void SetColorSpaceGiven(bool given);
    // Decodes the image, takes its colour space from the library (a bare
    // code-stream's from its component count: 1 grey, 3 RGB, 4 CMYK), and
    // delivers the colour channels through Output, interleaved on the grid
    // of component 0; the component count becomes theirs. Opacity channels
    // are left out; so are channels beyond what the data's colour space
    // needs, unless the colour space is given. A file with fewer colour
    // channels than its colour space needs reports colour space 0. Decoded
    // samples beyond the decoded-size limit or the buffer's limit are
    // ERR_PDF_STREAM_CORRUPTED before anything is decoded.
    void DecompressImage();
    // Releases the run.
    void DecompressEnd();
    // "DeviceGray", "DeviceRGB", "ICCBased", "DeviceCMYK" or "Lab" for the
    // decoded colour space; another is ERR_IMG_UNRECOGNIZED_FORMAT with its
    // code.
    std::string GetColorSpace() const;

    std::uint64_t GetWidth() const { return m_Width; }
    std::uint64_t GetHeight() const { return m_Height; }
    std::uint64_t GetSamplesPerPixel() const { return m_SamplesPerPixel; }
    std::uint64_t GetBitsPerSample() const { return m_BitsPerSample; }
    std::uint64_t GetColorSpaceCode() const { return m_ColorSpace; }
    // The bytes of the result at the start of the buffer.
    std::uint64_t GetOutLength() const { return m_OutLength; }

    // The callbacks; context is the stream.
    //
    // Copies up to length input bytes from position; returns their number,
    // 0 at or past the end.
    static std::int64_t Read(void* bytes, std::uint64_t position, std::uint64_t length, void* context);
    // Places coded bytes at position in the output, growing the buffer
    // within its limit; the output length is the furthest end written.
    static std::int64_t Write(const void* bytes, std::uint64_t position, std::uint64_t length,
                              void* context);
    // Fills samples with count samples of one component, for the pixels
    // from (row, column) along the row, at the coded depth: one byte each up
    // to 8 bits (fewer bits scaled to 8), two (native order) up to 16, four
    // above.
    static std::int64_t Input(void* samples, std::int64_t component, std::uint64_t row,
                              std::uint64_t column, std::uint64_t count, void* context);
    // Packs count samples of one component, already at the delivered depth,
    // for the pixels from (row, column) along the row.
    static std::int64_t Output(const std::uint32_t* samples, std::int64_t component, std::uint64_t row,
                               std::uint64_t column, std::uint64_t count, void* context);

private:
    // The library's stream functions over Read and Write, which keep the
    // stream's position.
    static std::size_t LibraryRead(void* buffer, std::size_t length, void* context);
    static std::size_t LibraryWrite(void* buffer, std::size_t length, void* context);
    static std::int64_t LibraryInputSkip(std::int64_t length, void* context);
    static int LibraryInputSeek(std::int64_t position, void* context);
    static std::int64_t LibraryOutputSkip(std::int64_t length, void* context);
    static int LibraryOutputSeek(std::int64_t position, void* context);

    JpxRun& OpenRun(const std::unique_ptr<JpxRun>& run) const;
    // The colour space of the decoded image.
    std::uint64_t DecodedColorSpace(const opj_image& image) const;
    [[noreturn]] void ThrowLibraryFailure();

    std::unique_ptr<JpxRun> m_CompressHandle;
    std::unique_ptr<JpxRun> m_DecompressHandle;
    std::uint64_t m_Width = 0;
    std::uint64_t m_Height = 0;
    std::uint64_t m_SamplesPerPixel = 0;
    std::uint64_t m_BitsPerSample = 0;
    std::uint64_t m_ColorSpace = 0;
    std::uint64_t m_Quality = 90;
    bool m_ColorSpaceGiven = false;
    const std::uint8_t* m_In;
    std::size_t m_InLength;
    Buffer& m_Out;
    std::uint64_t m_OutLength = 0;
    // The library's position in its stream, and the result of the callback
    // that failed during the current library call.
    std::uint64_t m_Position = 0;
    std::int64_t m_CallbackResult = 0;
    // Decoding: what our own scan of the coded data found.
    Jpeg2000Layout m_Layout;
};

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
