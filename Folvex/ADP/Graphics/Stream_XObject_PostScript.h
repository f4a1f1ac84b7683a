// A PostScript XObject: PostScript code with an optional Level 1 variant,
// held and written back.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/StreamBase.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Stream_XObject_PostScript : public TypedDictionary<Stream_XObject_PostScript, StreamBase>
{
public:
    Stream_XObject_PostScript();
    // A stream whose /Type is absent, XObject or Xobject (else
    // ERR_PDF_SYNTAX) and whose /Subtype is PS: absent is
    // ERR_PDF_OBJECT_DAMAGED, another value ERR_PDF_SYNTAX.
    Stream_XObject_PostScript(Document& document, const COS::ConstObjectPtr& object);
    ~Stream_XObject_PostScript() override;

    // A stream that passes the same tests; for a reference, with check, its
    // target read without its data.
    static Memory::SwapablePtr<Stream_XObject_PostScript> Create(Document& document,
                                                                 const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Stream_XObject_PostScript>& Fields();

    AssignedValue<StreamPtr> Level1; // the code for LanguageLevel 1 printers
};

typedef Memory::SwapablePtr<Stream_XObject_PostScript> Stream_XObject_PostScriptPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
