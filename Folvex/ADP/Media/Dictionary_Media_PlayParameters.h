// How a media rendition plays its clip (/Type /MediaPlayParams): the players
// it may use and two settings dictionaries of one layout, one whose settings
// must be honoured (MH) and one whose settings are best effort (BE). No
// setting is range-checked and none gets a default: an absent key leaves its
// member empty and writes nothing.
#pragma once

#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Media/Dictionary_Media_Duration.h"
#include "Folvex/ADP/Media/Dictionary_Media_Players.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The play settings; no /Type.
class Dictionary_Media_PlayParameters_MH_BE : public TypedDictionary<Dictionary_Media_PlayParameters_MH_BE>
{
public:
    Dictionary_Media_PlayParameters_MH_BE();
    // Nothing fails but a direct duration that its class refuses.
    Dictionary_Media_PlayParameters_MH_BE(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Media_PlayParameters_MH_BE() override;

    static const FieldTable<Dictionary_Media_PlayParameters_MH_BE>& Fields();

    AssignedValue<IntegerPtr> V;                   // volume
    AssignedValue<BooleanPtr> C;                   // show controls
    AssignedValue<IntegerPtr> F;                   // fit style
    AssignedValue<Dictionary_Media_DurationPtr> D; // duration
    AssignedValue<BooleanPtr> A;                   // auto-play
    AssignedValue<NumberPtr> RC;                   // repeat count, integer or real as stored
};

typedef Memory::SwapablePtr<Dictionary_Media_PlayParameters_MH_BE> Dictionary_Media_PlayParameters_MH_BEPtr;

class Dictionary_Media_PlayParameters : public TypedDictionary<Dictionary_Media_PlayParameters>
{
public:
    Dictionary_Media_PlayParameters();
    // /Type, when present, must be the name MediaPlayParams (else
    // ERR_PDF_SYNTAX).
    Dictionary_Media_PlayParameters(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Media_PlayParameters() override;

    // A dictionary whose /Type is absent or MediaPlayParams; another one
    // gives an empty handle, without an error.
    static Memory::SwapablePtr<Dictionary_Media_PlayParameters> Create(Document& document,
                                                                       const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_Media_PlayParameters>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // Written after /Type in this order, each when set.
    AssignedValue<Dictionary_Media_PlayersPtr> PL; // the players
    AssignedValue<Dictionary_Media_PlayParameters_MH_BEPtr> MH;
    AssignedValue<Dictionary_Media_PlayParameters_MH_BEPtr> BE;
};

typedef Memory::SwapablePtr<Dictionary_Media_PlayParameters> Dictionary_Media_PlayParametersPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
