/*
 * Turns operators into a string in memory, taking the PDF version from the core's document and the
 * image settings from fixed values.
 */
#include "Folvex/DAL/Forms/FieldContentText.h"

#include <boost/make_shared.hpp>

#include "Folvex/COS/Store/Compression.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

std::string WriteFieldContent(Core& core, ADP::Content::Operators& operators)
{
    COS::Compression compression;
    compression.imageCompr = COS::Compression::IMAGE_COMPR_LOSSY;
    compression.imageComprQuality = 100;
    std::string text;
    // The buffer writes into text, which is therefore declared first and returned only after Save.
    ADP::Content::Save(operators, core.m_Document.GetFormat().version, compression,
                       boost::make_shared<IO::StringBuffer>(text));
    return text;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
