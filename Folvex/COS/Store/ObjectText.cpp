// The text the stores write for objects.
#include "Folvex/COS/Store/ObjectText.h"

#include <boost/make_shared.hpp>

#include "Folvex/COS/Writer.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// Room reserved for the text of one object.
const std::size_t c_SerialiseReserve = 256;

} // namespace

std::string SerialiseObject(const Object& object, PDFVersion version)
{
    std::string text;
    text.reserve(c_SerialiseReserve);
    Writer writer(boost::make_shared<IO::StringBuffer>(text), version);
    writer.Write(object, nullptr);
    return text;
}

std::string IndirectObjectText(const ObjID& id, const Object& object, PDFVersion version)
{
    std::string text = std::to_string(id.number) + ' ' + std::to_string(id.generation) + " obj\r\n";
    text += SerialiseObject(object, version);
    text += "\r\nendobj\r\n";
    return text;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
