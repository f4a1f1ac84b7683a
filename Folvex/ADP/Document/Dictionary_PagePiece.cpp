/*
 * Adds no parsing of its own: the constructor hands the object to the Dictionary base, which fills
 * the map and keeps the other entries, and Create forwards its arguments unchanged to the shared
 * ADP::Create template.
 */
#include "Folvex/ADP/Document/Dictionary_PagePiece.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_PagePiece::Dictionary_PagePiece() = default;

Dictionary_PagePiece::Dictionary_PagePiece(Document& document, const COS::ConstObjectPtr& object)
    : Dictionary(document, object)
{
}

Dictionary_PagePiece::~Dictionary_PagePiece() = default;

Memory::SwapablePtr<Dictionary_PagePiece> Dictionary_PagePiece::Create(Document& document,
                                                                       const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Dictionary_PagePiece>(document, object, check);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
