// A page: the leaf of the page tree. It holds its own entries only; the
// attributes it inherits from the nodes above it are found by the walks in
// PageTree.h.
#pragma once

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Date.h"
#include "Folvex/ADP/Document/Dictionary_BoxColorInformation.h"
#include "Folvex/ADP/Document/Dictionary_NavigationNode.h"
#include "Folvex/ADP/Document/Dictionary_PagePiece.h"
#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"
#include "Folvex/ADP/Document/Dictionary_Separation.h"
#include "Folvex/ADP/Document/Dictionary_Transition.h"
#include "Folvex/ADP/Document/Dictionary_Viewport.h"
#include "Folvex/ADP/Document/Stream_Metadata.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/Stub.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_AdditionalActions;
class Dictionary_Annotation;
class Dictionary_Bead;
class Dictionary_GroupAttributes;
class Dictionary_InteractiveForm_Field;
typedef Memory::SwapablePtr<Dictionary_AdditionalActions> Dictionary_AdditionalActionsPtr;
typedef Memory::SwapablePtr<Dictionary_Annotation> Dictionary_AnnotationPtr;
typedef Memory::SwapablePtr<Dictionary_Bead> Dictionary_BeadPtr;
typedef Memory::SwapablePtr<Dictionary_GroupAttributes> Dictionary_GroupAttributesPtr;
typedef Memory::SwapablePtr<Dictionary_InteractiveForm_Field> Dictionary_InteractiveForm_FieldPtr;

class Dictionary_Page : public TypedDictionary<Dictionary_Page>
{
public:
    // The user unit 1.0 and every handle empty.
    Dictionary_Page();
    // A dictionary the classification calls a page (else ERR_INCONSISTENCY).
    // Nothing else is refused: a value of the wrong kind, or one its class
    // refuses as damaged (a media box of names), leaves its member empty and
    // is kept as read (the latter with a warning), so that the page still
    // shows what can be read; a member given by reference is bound
    // unread (a kind test reads at most the target's skeleton, so contents
    // or a thumbnail that cannot be decoded never fail the page). A /Rotate
    // is held as read, a quarter turn or not; only what a viewer shows is
    // normalised (see PageRotation.h).
    Dictionary_Page(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Page() override;

    // A dictionary of the page kind; the classification decides for a
    // direct dictionary too.
    static Dictionary_PagePtr Create(Document& document, const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_Page>& Fields();

    AssignedValue<Dictionary_PageTreeNodePtr> parent;                            // Parent
    AssignedValue<DatePtr> lastModified;                                         // LastModified
    AssignedValue<Dictionary_ResourcePtr> resources;                             // Resources
    AssignedValue<RectanglePtr> mediaBox;                                        // MediaBox
    AssignedValue<RectanglePtr> cropBox;                                         // CropBox
    AssignedValue<RectanglePtr> bleedBox;                                        // BleedBox
    AssignedValue<RectanglePtr> trimBox;                                         // TrimBox
    AssignedValue<RectanglePtr> artBox;                                          // ArtBox
    AssignedValue<Dictionary_BoxColorInformationPtr> boxColorInfo;               // BoxColorInfo
    AssignedValue<StreamPtr> contentsStream;                                     // Contents as one stream
    AssignedValue<Memory::SwapablePtr<Array<StreamPtr>>> contentsArray;          // Contents as an array; written after the stream
    AssignedValue<IntegerPtr> rotation;                                          // Rotate
    AssignedValue<Dictionary_GroupAttributesPtr> group;                          // Group: the page's transparency group
    AssignedValue<StreamPtr> thumbnail;                                          // Thumb
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_BeadPtr>>> beads;         // B
    AssignedValue<NumberPtr> duration;                                           // Dur
    AssignedValue<Dictionary_TransitionPtr> transition;                          // Trans
    // Annots: each element a form field (a widget or a field dictionary) or
    // another annotation.
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_InteractiveForm_FieldPtr, Dictionary_AnnotationPtr>>> annotations;
    AssignedValue<Dictionary_AdditionalActionsPtr> additionalActions;            // AA
    AssignedValue<Stream_MetadataPtr> metadata;                                  // Metadata
    AssignedValue<Dictionary_PagePiecePtr> pieceInfo;                            // PieceInfo
    AssignedValue<IntegerPtr> structParents;                                     // StructParents
    AssignedValue<ByteStringPtr> webCaptureID;                                   // ID
    AssignedValue<NumberPtr> preferredZoom;                                      // PZ
    AssignedValue<Dictionary_SeparationPtr> separationInfo;                      // SeparationInfo
    AssignedValue<NamePtr> tabOrder;                                             // Tabs
    AssignedValue<NamePtr> templateInstantiated;                                 // TemplateInstantiated
    AssignedValue<Dictionary_NavigationNodePtr> presSteps;                       // PresSteps
    AssignedValue<double> userUnit{1.0};                                        // UserUnit, written when not 1.0
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_ViewportPtr>>> viewports; // VP
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
