// Error records for the XML library's exceptions, with their message.
#include "XMLExceptionErrorInfo.h"

#include <Poco/Exception.h>

namespace Vantrelle {
namespace Bastra {
namespace XML {

CPPErrorInfo ExceptionErrorInfo(const std::exception& e)
{
    CPPErrorInfo info(e);
    if (const auto* library = dynamic_cast<const Poco::Exception*>(&e)) {
        if (!library->message().empty())
            info.data.push_back(Error::Type2WStr(library->message()).text);
    }
    return info;
}

} // namespace XML
} // namespace Bastra
} // namespace Vantrelle
