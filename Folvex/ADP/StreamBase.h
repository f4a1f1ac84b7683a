// The base of every typed stream: the stream's data and the dictionary
// entries its class does not model. The rows of a stream class are described
// in FieldDescriptors.h.
#pragma once

#include <string>

#include "Folvex/ADP/CommonProperties.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class StreamBase : public CommonProperties
{
public:
    static constexpr COS::Object::Type cosKind = COS::Object::Type::Stream;

    StreamBase();
    // A null object is ERR_WRONG_PARAM, anything but a stream ERR_PDF_SYNTAX;
    // copies the data the COS stream holds (decoded, for a stream loaded
    // through the typed document).
    StreamBase(Document& document, const COS::ConstObjectPtr& object);
    ~StreamBase() override;

    // A stream of the data with the kept entries.
    COS::ObjectPtr SaveSerialize() const override;

    // A new stream holding the data and no entries: the start of every stream
    // class's SaveSerialize.
    COS::ObjectPtr StartObject() const;
    // /Length describes the data as they were read; the writer sets its own.
    static const char* SkippedKey() { return "Length"; }

    std::string data;
    // As for DictionaryBase: entries the class does not model, in file order.
    // A stream whose filters were undone holds no /Filter any more; one whose
    // data stayed encoded keeps its /Filter and /DecodeParms here.
    COS::Dictionary keptEntries;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
