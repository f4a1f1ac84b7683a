#include "JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <jerror.h>
#include <jpeglib.h>

// Every member function below that calls libjpeg sets the jump target first
// and keeps only plain values in its frame, so that the jump out of libjpeg
// skips no destructor.

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

// Progressive data may hold any number of scans, each a full pass over the
// image; hostile data uses that to make decoding take hours.
const int c_MaxScans = 500;

struct ErrorManager
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void DropMessage(j_common_ptr)
{
}

void InstallErrorManager(ErrorManager& errors)
{
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ErrorExit;
    errors.manager.output_message = DropMessage;
}

void LimitScans(j_common_ptr info)
{
    if (info->is_decompressor
        && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > c_MaxScans) {
        info->err->msg_code = JERR_NOTIMPL;
        info->err->error_exit(info);
    }
}

} // namespace

struct JpegDecompressor::State
{
    ErrorManager errors;
    jpeg_progress_mgr progress;
    jpeg_decompress_struct info;
    bool created = false;
};

JpegDecompressor::JpegDecompressor() : m_State(new State())
{
}

JpegDecompressor::~JpegDecompressor()
{
    if (m_State->created)
        jpeg_destroy_decompress(&m_State->info);
}

bool JpegDecompressor::Create()
{
    State* state = m_State.get();
    InstallErrorManager(state->errors);
    state->info.err = &state->errors.manager;
    if (setjmp(state->errors.jump) != 0)
        return false;
    // Creation zeroes the object before anything can fail, so destroying a
    // half-created one is safe.
    state->created = true;
    jpeg_create_decompress(&state->info);
    state->progress.progress_monitor = LimitScans;
    state->info.progress = &state->progress;
    return true;
}

bool JpegDecompressor::ReadHeader(const std::uint8_t* data, std::size_t size)
{
    State* state = m_State.get();
    if (setjmp(state->errors.jump) != 0)
        return false;
    jpeg_mem_src(&state->info, data, static_cast<unsigned long>(size));
    return jpeg_read_header(&state->info, TRUE) == JPEG_HEADER_OK;
}

std::uint32_t JpegDecompressor::GetWidth() const
{
    return m_State->info.image_width;
}

std::uint32_t JpegDecompressor::GetHeight() const
{
    return m_State->info.image_height;
}

int JpegDecompressor::GetComponents() const
{
    return m_State->info.num_components;
}

int JpegDecompressor::GetPrecision() const
{
    return m_State->info.data_precision;
}

bool JpegDecompressor::HasAdobeMarker() const
{
    return m_State->info.saw_Adobe_marker != FALSE;
}

void JpegDecompressor::SetColorTransform(bool transform)
{
    jpeg_decompress_struct& info = m_State->info;
    if (info.num_components == 3) {
        info.jpeg_color_space = transform ? JCS_YCbCr : JCS_RGB;
        info.out_color_space = JCS_RGB;
    } else if (info.num_components == 4) {
        info.jpeg_color_space = transform ? JCS_YCCK : JCS_CMYK;
        info.out_color_space = JCS_CMYK;
    }
}

void JpegDecompressor::SetMemoryLimit(std::size_t bytes)
{
    const std::size_t most = static_cast<std::size_t>(std::numeric_limits<long>::max());
    m_State->info.mem->max_memory_to_use = static_cast<long>(bytes < most ? bytes : most);
}

void JpegDecompressor::SetScale(unsigned denominator)
{
    m_State->info.scale_num = 1;
    m_State->info.scale_denom = denominator;
}

bool JpegDecompressor::Start()
{
    State* state = m_State.get();
    if (setjmp(state->errors.jump) != 0)
        return false;
    return jpeg_start_decompress(&state->info) == TRUE;
}

std::size_t JpegDecompressor::GetRowSize() const
{
    return static_cast<std::size_t>(m_State->info.output_width)
           * static_cast<std::size_t>(m_State->info.output_components);
}

std::uint32_t JpegDecompressor::GetRows() const
{
    return m_State->info.output_height;
}

bool JpegDecompressor::ReadRows(std::uint8_t* output)
{
    State* state = m_State.get();
    if (setjmp(state->errors.jump) != 0)
        return false;
    const std::size_t rowSize = GetRowSize();
    while (state->info.output_scanline < state->info.output_height) {
        JSAMPROW row = output + static_cast<std::size_t>(state->info.output_scanline) * rowSize;
        if (jpeg_read_scanlines(&state->info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&state->info);
    return true;
}

struct JpegCompressor::State
{
    ErrorManager errors;
    jpeg_compress_struct info;
    bool created = false;
    // The caller's block, and where libjpeg's memory destination keeps the
    // output: the caller's block, or one libjpeg allocated when it outgrew it.
    unsigned char* given = nullptr;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
};

JpegCompressor::JpegCompressor() : m_State(new State())
{
}

JpegCompressor::~JpegCompressor()
{
    if (m_State->created)
        jpeg_destroy_compress(&m_State->info);
    if (m_State->output != nullptr && m_State->output != m_State->given)
        std::free(m_State->output);
}

bool JpegCompressor::Compress(const std::uint8_t* samples, std::uint32_t width, std::uint32_t height,
                              ColorSpace colorSpace, int quality, std::uint8_t* output, std::size_t size)
{
    State* state = m_State.get();
    InstallErrorManager(state->errors);
    state->info.err = &state->errors.manager;
    if (setjmp(state->errors.jump) != 0)
        return false;
    state->created = true;
    jpeg_create_compress(&state->info);

    state->given = output;
    state->output = output;
    state->outputSize = static_cast<unsigned long>(size);
    jpeg_mem_dest(&state->info, &state->output, &state->outputSize);

    jpeg_compress_struct& info = state->info;
    info.image_width = width;
    info.image_height = height;
    switch (colorSpace) {
    case ColorSpace::Gray:
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        break;
    case ColorSpace::RGB:
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        break;
    case ColorSpace::CMYK:
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
        break;
    }
    jpeg_set_defaults(&info);
    info.write_JFIF_header = FALSE;
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);

    const std::size_t rowSize = static_cast<std::size_t>(width) * static_cast<std::size_t>(info.input_components);
    while (info.next_scanline < info.image_height) {
        // libjpeg reads the rows it is given and never writes them.
        JSAMPROW row = const_cast<JSAMPLE*>(samples + static_cast<std::size_t>(info.next_scanline) * rowSize);
        if (jpeg_write_scanlines(&info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_compress(&info);
    return true;
}

const std::uint8_t* JpegCompressor::GetOutput() const
{
    return m_State->output;
}

std::size_t JpegCompressor::GetOutputSize() const
{
    return m_State->outputSize;
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
