// The /PieceInfo dictionary of a page, of the catalog or of a form XObject:
// the data of each application that worked on the owner, keyed by the
// application's name, in byte order of the names.
#pragma once

#include "Folvex/ADP/Dictionary.h"
#include "Folvex/ADP/Document/Dictionary_ApplicationData.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_PagePiece : public Dictionary<Dictionary_ApplicationDataPtr>
{
public:
    Dictionary_PagePiece();
    // Any dictionary; each entry whose value is a dictionary or a reference
    // lands in values (a reference bound unread), the others are kept as
    // they were and written back after the map.
    Dictionary_PagePiece(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_PagePiece() override;

    static Memory::SwapablePtr<Dictionary_PagePiece> Create(Document& document, const COS::ConstObjectPtr& object,
                                                            bool check);
};

typedef Memory::SwapablePtr<Dictionary_PagePiece> Dictionary_PagePiecePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
