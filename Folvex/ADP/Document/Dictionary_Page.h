// A page: the leaf of the page tree. It holds its own entries only; the
// attributes it inherits from the nodes above it are found by the walks in
// PageTree.h.
#pragma once

#include "Folvex/ADP/Array.h"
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
    // that is not a multiple of 90 is normalised (see PageRotation.h).
    Dictionary_Page(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Page() override;

    // A dictionary of the page kind; the classification decides for a
    // direct dictionary too.
    static Dictionary_PagePtr Create(Document& document, const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_Page>& Fields();

    Dictionary_PageTreeNodePtr parent;                            // Parent
    DatePtr lastModified;                                         // LastModified
    Dictionary_ResourcePtr resources;                             // Resources
    RectanglePtr mediaBox;                                        // MediaBox
    RectanglePtr cropBox;                                         // CropBox
    RectanglePtr bleedBox;                                        // BleedBox
    RectanglePtr trimBox;                                         // TrimBox
    RectanglePtr artBox;                                          // ArtBox
    Dictionary_BoxColorInformationPtr boxColorInfo;               // BoxColorInfo
    StreamPtr contentsStream;                                     // Contents as one stream
    Memory::SwapablePtr<Array<StreamPtr>> contentsArray;          // Contents as an array; written after the stream
    IntegerPtr rotation;                                          // Rotate
    Dictionary_GroupAttributesPtr group;                          // Group: the page's transparency group
    StreamPtr thumbnail;                                          // Thumb
    Memory::SwapablePtr<Array<Dictionary_BeadPtr>> beads;         // B
    NumberPtr duration;                                           // Dur
    Dictionary_TransitionPtr transition;                          // Trans
    // Annots: each element a form field (a widget or a field dictionary) or
    // another annotation.
    Memory::SwapablePtr<Array<Dictionary_InteractiveForm_FieldPtr, Dictionary_AnnotationPtr>> annotations;
    Dictionary_AdditionalActionsPtr additionalActions;            // AA
    Stream_MetadataPtr metadata;                                  // Metadata
    Dictionary_PagePiecePtr pieceInfo;                            // PieceInfo
    IntegerPtr structParents;                                     // StructParents
    ByteStringPtr webCaptureID;                                   // ID
    NumberPtr preferredZoom;                                      // PZ
    Dictionary_SeparationPtr separationInfo;                      // SeparationInfo
    NamePtr tabOrder;                                             // Tabs
    NamePtr templateInstantiated;                                 // TemplateInstantiated
    Dictionary_NavigationNodePtr presSteps;                       // PresSteps
    double userUnit = 1.0;                                        // UserUnit, written when not 1.0
    Memory::SwapablePtr<Array<Dictionary_ViewportPtr>> viewports; // VP
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
