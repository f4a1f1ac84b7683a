// The players a media clip or its play parameters accept: a media players
// dictionary with its three lists (must use, may use, must not use) of
// media player infos, each naming one player by its software identifier.
#pragma once

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Media/Dictionary_SoftwareIdentifier.h"
#include "Folvex/ADP/Media/MediaTypedDictionary.h"
#include "Folvex/ADP/Stub.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Media_PlayerInfo : public MediaTypedDictionary<Dictionary_Media_PlayerInfo>
{
public:
    static constexpr const char* typeName = "MediaPlayerInfo";

    Dictionary_Media_PlayerInfo();
    // A missing /PID is ERR_PDF_SYNTAX; a /PID of another kind leaves the
    // member empty and is kept as read.
    Dictionary_Media_PlayerInfo(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Media_PlayerInfo() override;

    static const FieldTable<Dictionary_Media_PlayerInfo>& Fields();

    AssignedValue<Dictionary_SoftwareIdentifierPtr> PID; // PID, the player
    AssignedValue<StubPtr> MH; // MH, kept as read
    AssignedValue<StubPtr> BE; // BE, kept as read
};

typedef Memory::SwapablePtr<Dictionary_Media_PlayerInfo> Dictionary_Media_PlayerInfoPtr;

class Dictionary_Media_Players : public MediaTypedDictionary<Dictionary_Media_Players>
{
public:
    static constexpr const char* typeName = "MediaPlayers";

    Dictionary_Media_Players();
    // Only a wrong /Type fails, and what a direct element's own parse raises.
    Dictionary_Media_Players(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Media_Players() override;

    static const FieldTable<Dictionary_Media_Players>& Fields();

    AssignedValue<Memory::SwapablePtr<Array<Dictionary_Media_PlayerInfoPtr>>> MU; // MU, must be used
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_Media_PlayerInfoPtr>>> A;  // A, may be used
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_Media_PlayerInfoPtr>>> NU; // NU, must not be used
};

typedef Memory::SwapablePtr<Dictionary_Media_Players> Dictionary_Media_PlayersPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
