// One source of web-captured content: its URL (as a string or a URL alias),
// when it was last modified and expires, how it was submitted and the
// command that fetched it.
#pragma once

#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Date.h"
#include "Folvex/ADP/Document/Dictionary_URL_Alias.h"
#include "Folvex/ADP/Document/Dictionary_WebCapture_Command.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_SourceInformation : public TypedDictionary<Dictionary_SourceInformation>
{
public:
    Dictionary_SourceInformation();
    // /AU is required (ERR_PDF_STRUCTURE). A string (direct or by reference)
    // is read strictly into AU_String, a URL alias into AU_URL_Alias; a value
    // of another kind fills neither and is kept as it was.
    Dictionary_SourceInformation(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_SourceInformation() override;

    static const FieldTable<Dictionary_SourceInformation>& Fields();

    // AU is written from AU_String when that is not empty, else from
    // AU_URL_Alias. With neither, a value of another kind read from the file
    // is written back as it was, or else the empty string, since a source
    // without /AU could not be read back.
    AssignedValue<ASCIIString> AU_String;
    AssignedValue<Dictionary_URL_AliasPtr> AU_URL_Alias;
    AssignedValue<DatePtr> TS;                          // last modified
    AssignedValue<DatePtr> E;                           // expiration
    AssignedValue<IntegerPtr> S;                        // submission type
    AssignedValue<Dictionary_WebCapture_CommandPtr> C;  // the command that fetched it
};

typedef Memory::SwapablePtr<Dictionary_SourceInformation> Dictionary_SourceInformationPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
