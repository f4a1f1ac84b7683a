// The base of the typed graphics classes whose object is a dictionary for
// some kinds and a stream for others (functions, halftones, shadings). Like
// streams they may be swapped out; like every typed dictionary they keep the
// entries their class does not model and write them back after their own.
#pragma once

#include <string>
#include <vector>

#include "Folvex/ADP/CommonProperties.h"
#include "Folvex/ADP/FieldDescriptors.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class DictionaryOrStream : public CommonProperties
{
public:
    // What Create accepts directly.
    static bool IsOwnKind(COS::Object::Type kind)
    {
        return kind == COS::Object::Type::Dictionary || kind == COS::Object::Type::Stream;
    }

    DictionaryOrStream();
    // A null object is ERR_WRONG_PARAM, anything but a dictionary or a stream
    // ERR_PDF_SYNTAX.
    DictionaryOrStream(Document& document, const COS::ConstObjectPtr& object);
    ~DictionaryOrStream() override;

    // Entries the class does not model and values its rows turned down, in
    // file order. A stream's /Length is dropped (the writer sets its own); a
    // stream whose data stayed encoded keeps its /Filter and /DecodeParms.
    COS::Dictionary keptEntries;

    // An array of the numbers, an empty one included (the array makers
    // give nothing for an empty list), for a required entry that must be
    // written even when a caller emptied it.
    static COS::ObjectPtr ArrayOf(const std::vector<double>& values);

protected:
    // The rows of X over the object, filling keptEntries.
    template <class X>
    static void ReadEntries(X& self, Document& document, const COS::ConstObjectPtr& object)
    {
        ReadFieldRows(self, document, object, self.keptEntries,
                      object->kind == COS::Object::Type::Stream ? "Length" : nullptr);
    }
    // A new dictionary, or a new stream of the data, without entries: the
    // start of the classes' StartObject.
    static COS::ObjectPtr NewObject(bool stream, const std::string& data);
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
