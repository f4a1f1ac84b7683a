// The document catalog, the dictionary the trailer's /Root names: one member
// per catalog entry the system models, the in-house entries among them.
// Reading it builds none of the objects its references name.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Dictionary_NumberTreeNode.h"
#include "Folvex/ADP/Document/Dictionary_Collection.h"
#include "Folvex/ADP/Document/Dictionary_Name.h"
#include "Folvex/ADP/Document/Dictionary_Outline.h"
#include "Folvex/ADP/Document/Dictionary_PageLabel.h"
#include "Folvex/ADP/Document/Dictionary_PagePiece.h"
#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"
#include "Folvex/ADP/Document/Dictionary_Requirement.h"
#include "Folvex/ADP/Document/Dictionary_Thread.h"
#include "Folvex/ADP/Document/Dictionary_ViewerPreferences.h"
#include "Folvex/ADP/Document/Dictionary_WebCapture_Information.h"
#include "Folvex/ADP/Document/Stream_Metadata.h"
#include "Folvex/ADP/Fonts/Array_VorixSysFonts.h"
#include "Folvex/ADP/Fonts/Dictionary_VorixStdFonts.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Dictionary_PDF_X_OutputIntent.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Actions/Destination.h"
#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Actions/Dictionary_AdditionalActions.h"
#include "Folvex/ADP/Annotations/Dictionary_Destination.h"
#include "Folvex/ADP/Dictionary.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm.h"
#include "Folvex/ADP/Forms/Dictionary_LegalAttestation.h"
#include "Folvex/ADP/Forms/Dictionary_Permissions.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Configuration.h"
#include "Folvex/ADP/Structure/Dictionary_StructureReferences.h"
#include "Folvex/ADP/Structure/Dictionary_StructureTree.h"
#include "Folvex/ADP/Media/Dictionary_URI.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Catalog : public TypedDictionary<Dictionary_Catalog>
{
public:
    enum class PageLayout : std::int32_t
    {
        SinglePage = 0,
        OneColumn = 1,
        TwoColumnLeft = 2,
        TwoColumnRight = 3,
        TwoPageLeft = 4,
        TwoPageRight = 5
    };
    enum class PageMode : std::int32_t
    {
        UseNone = 0,
        UseOutlines = 1,
        UseThumbs = 2,
        FullScreen = 3,
        UseOC = 4,
        UseAttachments = 5
    };

    // Every handle empty, layout and mode at their defaults.
    Dictionary_Catalog();
    // /Pages must be present (else ERR_PDF_STRUCTURE, with the key). A
    // /Type that is absent or not
    // Catalog is read with a warning, as other readers open such files.
    // Nothing else fails: a value of another kind, a name outside a table, or a
    // direct value its class cannot parse leaves the member empty or at its
    // default, and the entry is written back as it was.
    Dictionary_Catalog(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Catalog() override;

    // A direct dictionary whose /Type is Catalog; a reference as the
    // pattern says.
    static Memory::SwapablePtr<Dictionary_Catalog> Create(Document& document, const COS::ConstObjectPtr& object,
                                                          bool check);
    // The rows the table-driven reading and writing go through, and the
    // accepted /Type names.
    static const FieldTable<Dictionary_Catalog>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    AssignedValue<NamePtr> version;                                                                    // Version
    AssignedValue<Dictionary_PageTreeNodePtr> pages;                                                   // Pages
    AssignedValue<Memory::SwapablePtr<Dictionary_NumberTreeNode<Dictionary_PageLabelPtr>>> pageLabels; // PageLabels
    AssignedValue<Dictionary_NamePtr> names;                                                           // Names
    AssignedValue<Memory::SwapablePtr<Dictionary<DestinationPtr, Dictionary_DestinationPtr, Dictionary_ActionPtr>>> dests; // Dests
    AssignedValue<Dictionary_ViewerPreferencesPtr> viewerPreferences;                                  // ViewerPreferences
    AssignedValue<PageLayout> pageLayout{PageLayout::SinglePage};                                     // PageLayout
    AssignedValue<PageMode> pageMode{PageMode::UseNone};                                              // PageMode
    AssignedValue<Dictionary_OutlinePtr> outlines;                                                     // Outlines
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_ThreadPtr>>> threads;                           // Threads
    // OpenAction: one handle per form of the value, which decides the
    // member. A dictionary with neither /S nor /Type is both a destination
    // dictionary and an action; a reference to one binds both handles to the
    // one object. When several are set the last in this order is written.
    struct OpenActionForms
    {
        DestinationPtr destination;    // an array
        NamePtr name;                  // a name: a named destination
        ByteStringPtr byteString;      // a string: a named destination
        Dictionary_DestinationPtr destinationDictionary; // a dictionary without /S
        Dictionary_ActionPtr action;   // a dictionary whose /Type is absent or Action

        // The same objects in every form.
        friend bool operator==(const OpenActionForms& left, const OpenActionForms& right)
        {
            return left.destination.IsSameObject(right.destination) && left.name.IsSameObject(right.name) &&
                   left.byteString.IsSameObject(right.byteString) &&
                   left.destinationDictionary.IsSameObject(right.destinationDictionary) &&
                   left.action.IsSameObject(right.action);
        }
    };
    AssignedValue<OpenActionForms> openAction;
    AssignedValue<Dictionary_AdditionalActionsPtr> additionalActions;                          // AA
    AssignedValue<Dictionary_URIPtr> uri;                                                      // URI
    AssignedValue<Dictionary_InteractiveFormPtr> acroForm;                                     // AcroForm
    AssignedValue<Stream_MetadataPtr> metadata;                                                // Metadata
    AssignedValue<Dictionary_StructureTreeRootPtr> structTreeRoot;                             // StructTreeRoot
    AssignedValue<Dictionary_MarkInformationPtr> markInfo;                                     // MarkInfo
    AssignedValue<TextStringPtr> lang;                                                         // Lang
    AssignedValue<Dictionary_WebCapture_InformationPtr> spiderInfo;                            // SpiderInfo
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_PDF_X_OutputIntentPtr>>> outputIntents; // OutputIntents
    AssignedValue<Dictionary_PagePiecePtr> pieceInfo;                                          // PieceInfo
    AssignedValue<Dictionary_OC_PropertiesPtr> ocProperties;                                   // OCProperties
    AssignedValue<Dictionary_PermissionsPtr> perms;                                            // Perms
    AssignedValue<Dictionary_LegalAttestationPtr> legal;                                       // Legal
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_RequirementPtr>>> requirements;         // Requirements
    AssignedValue<Dictionary_CollectionPtr> collection;                                        // Collection
    AssignedValue<BooleanPtr> needsRendering;                                                  // NeedsRendering
    AssignedValue<Dictionary_VorixStdFontsPtr> vorixStdFonts;                                  // VorixStdFonts
    AssignedValue<Array_VorixSysFontsPtr> vorixSysFonts;                                       // VorixSysFonts
    AssignedValue<ColorSpacePtr> defaultGray;                                                  // DefaultGray
    AssignedValue<ColorSpacePtr> defaultRGB;                                                   // DefaultRGB
    AssignedValue<ColorSpacePtr> defaultCMYK;                                                  // DefaultCMYK
};

typedef Memory::SwapablePtr<Dictionary_Catalog> Dictionary_CatalogPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
