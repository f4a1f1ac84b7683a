// The permissions of a clip data: whether and when its media may be written
// to a temporary file. /TF is a string, not a name.
#pragma once

#include <cstdint>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Media/MediaTypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Media_Permissions : public MediaTypedDictionary<Dictionary_Media_Permissions>
{
public:
    static constexpr const char* typeName = "MediaPermissions";

    enum TTF : std::uint32_t
    {
        TEMPNEVER = 0,
        TEMPEXTRACT = 1,
        TEMPACCESS = 2,
        TEMPALWAYS = 3
    };

    Dictionary_Media_Permissions();
    // Only a wrong /Type fails. A /TF that is no string, or a string other
    // than the four texts (compared exactly), reads as TEMPNEVER and is
    // written back as read while TF stays TEMPNEVER.
    Dictionary_Media_Permissions(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Media_Permissions() override;

    static const FieldTable<Dictionary_Media_Permissions>& Fields();
    // The text of a policy; TEMPNEVER's for a value outside the four.
    static const char* Text(TTF policy);

    AssignedValue<TTF> TF{TEMPNEVER}; // TF, written always as a string
};

typedef Memory::SwapablePtr<Dictionary_Media_Permissions> Dictionary_Media_PermissionsPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
