// A form XObject: a content stream with its own bounding box, matrix and
// resources; the base of appearance streams, soft-mask groups and edited
// form content. The data are the content operators.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Date.h"
#include "Folvex/ADP/Document/Dictionary_PagePiece.h"
#include "Folvex/ADP/Document/Stream_Metadata.h"
#include "Folvex/ADP/Graphics/Dictionary_GroupAttributes.h"
#include "Folvex/ADP/Graphics/Dictionary_OPI.h"
#include "Folvex/ADP/Graphics/Dictionary_Reference.h"
#include "Folvex/ADP/Graphics/XObjectRows.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/StreamBase.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Resource;

class Stream_XObject_Form : public TypedDictionary<Stream_XObject_Form, StreamBase>
{
public:
    // No data; BBox 0 0 0 0, the identity matrix, every handle empty.
    Stream_XObject_Form();
    // A stream whose /Type is absent, XObject or Xobject and whose /Subtype
    // is absent or Form (else ERR_PDF_SYNTAX). BBox is held normalised.
    Stream_XObject_Form(Document& document, const COS::ConstObjectPtr& object);
    ~Stream_XObject_Form() override;

    // A stream that passes the same tests; for a reference, with check, its
    // target read without its data.
    static Memory::SwapablePtr<Stream_XObject_Form> Create(Document& document, const COS::ConstObjectPtr& object,
                                                           bool check);
    static const FieldTable<Stream_XObject_Form>& Fields();

    AssignedValue<IntegerPtr> FormType;
    // Lower-left x, y, upper-right x, y; a file value that is no box is
    // written back until a caller assigns one.
    AssignedValue<Box4> BBox;
    AssignedValue<Matrix6> Matrix{IdentityMatrix6}; // written unless the identity
    AssignedValue<Memory::SwapablePtr<Dictionary_Resource>> Resources;
    AssignedValue<Dictionary_GroupAttributesPtr> Group;
    AssignedValue<Dictionary_ReferencePtr> Ref;
    AssignedValue<Stream_MetadataPtr> Metadata;
    AssignedValue<Dictionary_PagePiecePtr> PieceInfo;
    AssignedValue<DatePtr> LastModified;
    AssignedValue<IntegerPtr> StructParent;
    AssignedValue<IntegerPtr> StructParents;
    AssignedValue<Dictionary_OPI_VersionPtr> OPI;
    AssignedValue<Dictionary_OC_GroupPtr> OC_Group; // OC: an optional-content group
    AssignedValue<Dictionary_OC_MembershipPtr> OC_Membership; // OC: an optional-content membership dictionary
    AssignedValue<NamePtr> Name;
};

typedef Memory::SwapablePtr<Stream_XObject_Form> Stream_XObject_FormPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
