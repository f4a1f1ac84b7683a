// Imports arbitrary bytes as an encoded image into a new document: the image
// library decodes what it recognises, and the bridge either makes an image
// XObject whose samples and soft mask hold exactly their rows, or fails with
// an error list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/Initialization.h"
#include "Folvex/DAL/Images/FreeImageImport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string folder = VANTRELLE_DATA_DIR;
    if (!DAL::Initialize({std::wstring(folder.begin(), folder.end())}, L"", nullptr, nullptr, DAL::ColorSpace::Gray18,
                         DAL::ColorSpace::SRGB, DAL::ColorSpace::CMYK, true, 0)
             .empty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DAL::DocumentOptions options{ADP::DocumentOptions(), false, 0.2};
    const DAL::Core::Ptr core = boost::make_shared<DAL::Core>(options);
    try {
        const ADP::Stream_XObject_ImagePtr image = FreeImage::CreateImageADP(data, size, core);
        const std::uint8_t components = DAL::Colors::GetCompNum(image->ColorSpace);
        const std::uint64_t rows =
            image->Height * DAL::Helpers::CalcMinStride(image->Width, components, image->BitsPerComponent);
        if (image->data.size() != rows)
            std::abort();
        if (!image->SMask.IsEmpty() && image->SMask->data.size() != std::uint64_t(image->Height) * image->Width)
            std::abort();
    } catch (const Bastra::Errors&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
