/*
 * Provides what graphics objects that may be either a dictionary or a stream have in common.
 * Reading goes through one constructor that turns away any other kind of object. For writing,
 * derived classes take an empty object of the right kind and arrays of numbers from here.
 */
#include "Folvex/ADP/Graphics/DictionaryOrStream.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Makers.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

DictionaryOrStream::DictionaryOrStream() : CommonProperties(Memory::Swapable::PriorityStream) {}

// The base constructor runs first, so a null object has to be refused there, before its kind is
// read here.
DictionaryOrStream::DictionaryOrStream(Document& document, const COS::ConstObjectPtr& object)
    : CommonProperties(Memory::Swapable::PriorityStream, document, object)
{
    // Checked once here for functions, halftones and shadings alike; the
    // record names this shared constructor.
    if (!IsOwnKind(object->kind))
        FOLVEX_THROW(ERR_PDF_SYNTAX);
}

DictionaryOrStream::~DictionaryOrStream() = default;

COS::ObjectPtr DictionaryOrStream::NewObject(bool stream, const std::string& data)
{
    COS::ObjectPtr out = boost::make_shared<COS::Object>();
    if (stream)
        out->MakeStream(data);
    else
        out->MakeDictionary();
    return out;
}

COS::ObjectPtr DictionaryOrStream::ArrayOf(const std::vector<double>& values)
{
    COS::ObjectPtr array = MakeArrayOfDouble(values);
    if (!array) {
        array = boost::make_shared<COS::Object>();
        array->MakeArray();
    }
    return array;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
