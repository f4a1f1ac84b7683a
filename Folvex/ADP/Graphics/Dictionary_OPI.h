// OPI dictionaries: the map from OPI version to version dictionary that an
// image or form XObject may carry, and the OPI 1.3 and 2.0 version
// dictionaries naming the image a prepress system substitutes. Held and
// written back; no /Type is tested, and keys without a member are kept.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/Rectangle.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_OPI_1_3 : public TypedDictionary<Dictionary_OPI_1_3>
{
public:
    Dictionary_OPI_1_3();
    Dictionary_OPI_1_3(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_OPI_1_3() override;

    static const FieldTable<Dictionary_OPI_1_3>& Fields();

    AssignedValue<NamePtr> Type; // any name (OPI expected)
    AssignedValue<NumberPtr> Version; // not compared with 1.3
    AssignedValue<Dictionary_FileSpecificationPtr> F_FileSpecification; // F: a file specification dictionary
    AssignedValue<StringPtr> F_String; // F: a string
    AssignedValue<ByteStringPtr> ID;
    AssignedValue<StringPtr> Comments;
    AssignedValue<RectanglePtr> CropRect;
    AssignedValue<NamePtr> ColorType;
    AssignedValue<NumberPtr> Tint;
    AssignedValue<BooleanPtr> Overprint;
    AssignedValue<BooleanPtr> Transparency;
};

typedef Memory::SwapablePtr<Dictionary_OPI_1_3> Dictionary_OPI_1_3Ptr;

class Dictionary_OPI_2_0 : public TypedDictionary<Dictionary_OPI_2_0>
{
public:
    Dictionary_OPI_2_0();
    Dictionary_OPI_2_0(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_OPI_2_0() override;

    static const FieldTable<Dictionary_OPI_2_0>& Fields();

    AssignedValue<NamePtr> Type; // any name (OPI expected)
    AssignedValue<NumberPtr> Version; // not compared with 2.0
    AssignedValue<Dictionary_FileSpecificationPtr> F_FileSpecification; // F: a file specification dictionary
    AssignedValue<StringPtr> F_String; // F: a string
    AssignedValue<ByteStringPtr> MainImage;
    AssignedValue<RectanglePtr> CropRect;
    AssignedValue<BooleanPtr> Overprint;
    AssignedValue<NamePtr> Inks; // the name form; an array of inks is kept as read
    AssignedValue<NumberPtr> IncludedImageQuality;
};

typedef Memory::SwapablePtr<Dictionary_OPI_2_0> Dictionary_OPI_2_0Ptr;

class Dictionary_OPI_Version : public TypedDictionary<Dictionary_OPI_Version>
{
public:
    Dictionary_OPI_Version();
    Dictionary_OPI_Version(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_OPI_Version() override;

    static const FieldTable<Dictionary_OPI_Version>& Fields();

    AssignedValue<Dictionary_OPI_1_3Ptr> Version_1_3; // "1.3"
    AssignedValue<Dictionary_OPI_2_0Ptr> Version_2_0; // "2.0"
};

typedef Memory::SwapablePtr<Dictionary_OPI_Version> Dictionary_OPI_VersionPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
