// The movie of a movie annotation: its file, its rotation and its poster
// (a flag, or the poster image as a stream). No /Type; an entry this class
// does not model (the aspect, for one) is kept as it was found.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Movie : public TypedDictionary<Dictionary_Movie>
{
public:
    Dictionary_Movie();
    // Nothing fails but a direct file specification that its class refuses.
    Dictionary_Movie(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Movie() override;

    static const FieldTable<Dictionary_Movie>& Fields();

    // Written in this order, each when set.
    AssignedValue<Dictionary_FileSpecificationPtr> F; // the movie file
    AssignedValue<IntegerPtr> Rotate;
    AssignedValue<BooleanPtr> Poster_Boolean; // whether to show a poster
    AssignedValue<StreamPtr> Poster_Stream;   // the poster image
};

typedef Memory::SwapablePtr<Dictionary_Movie> Dictionary_MoviePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
