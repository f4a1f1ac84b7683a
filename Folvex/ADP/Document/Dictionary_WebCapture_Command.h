// One web capture command: a request that fetched content from the web (its
// URL, how many levels of links were followed, flags, the data posted and
// its content type, extra request headers and the command settings).
#pragma once

#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Dictionary_WebCapture_CommandSettings.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_WebCapture_Command : public TypedDictionary<Dictionary_WebCapture_Command>
{
public:
    // The content type of posted data when a command names none.
    static const ASCIIString& DefaultContentType();

    Dictionary_WebCapture_Command();
    // /URL is required (ERR_PDF_STRUCTURE). /URL and /CT must be strings of
    // 7-bit characters: another kind is ERR_PDF_SYNTAX, a byte of 0x80 or
    // above ERR_WRONG_PARAM then ERR_PDF_SYNTAX.
    Dictionary_WebCapture_Command(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_WebCapture_Command() override;

    static const FieldTable<Dictionary_WebCapture_Command>& Fields();

    AssignedValue<ASCIIString> URL;      // always written
    AssignedValue<IntegerPtr> L;         // levels, as read
    AssignedValue<IntegerPtr> F;         // flags, as read
    AssignedValue<StringPtr> P_String;   // P, posted data as a string
    AssignedValue<StreamPtr> P_Stream;   // P, posted data as a stream
    // Written only when not empty and not the default; an empty /CT read from
    // a file empties the member and is written back as it was while the
    // member holds what was read.
    AssignedValue<ASCIIString> CT{DefaultContentType()};
    AssignedValue<StringPtr> H;          // additional request headers
    AssignedValue<Dictionary_WebCapture_CommandSettingsPtr> S;
};

typedef Memory::SwapablePtr<Dictionary_WebCapture_Command> Dictionary_WebCapture_CommandPtr;
typedef Array<Dictionary_WebCapture_CommandPtr> Array_WebCapture_Command;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
