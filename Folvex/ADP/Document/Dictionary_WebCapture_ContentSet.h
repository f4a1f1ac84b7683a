// A web capture content set: one page set or image set, the objects it
// produced, their sources and when and under which title they were fetched.
#pragma once

#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Date.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_SourceInformation.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_WebCapture_ContentSet : public TypedDictionary<Dictionary_WebCapture_ContentSet>
{
public:
    Dictionary_WebCapture_ContentSet();
    // /CT, when present, must be a string of 7-bit characters (as the
    // command's /CT); no other entry makes the parse fail but a direct
    // source information that fails its own, and a direct /O with an
    // element that is both a page and an image.
    Dictionary_WebCapture_ContentSet(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_WebCapture_ContentSet() override;

    static const FieldTable<Dictionary_WebCapture_ContentSet>& Fields();

    AssignedValue<NamePtr> Type;
    AssignedValue<NamePtr> S;       // page set or image set; not compared with either
    AssignedValue<ByteStringPtr> ID; // the digest identifier
    // The pages or images the set produced, each element one or the other.
    // Read as a typed array, so a direct array with an element that both
    // classes take fails the parse (one behind a reference fails on first
    // use); an element of neither kind is kept in its place.
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_PagePtr, Stream_XObject_ImagePtr>>> O;
    AssignedValue<Dictionary_SourceInformationPtr> SI_SourceInformation;
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_SourceInformationPtr>>> SI_Array;
    AssignedValue<ASCIIString> CT;  // content type, written when not empty
    AssignedValue<DatePtr> TS;      // time stamp
    AssignedValue<TextStringPtr> T; // title
    AssignedValue<ByteStringPtr> TID; // text identifier
    AssignedValue<IntegerPtr> R_Integer;
    AssignedValue<Memory::SwapablePtr<Array<IntegerPtr>>> R_Array;
};

typedef Memory::SwapablePtr<Dictionary_WebCapture_ContentSet> Dictionary_WebCapture_ContentSetPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
