// The name dictionary of the document catalog (/Names): the root node of
// each name tree the document may carry. Nodes and values given by
// reference stay unread until they are used.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/ADP/Document/Dictionary_NameTreeNode.h"
#include "Folvex/ADP/Document/Dictionary_NameTreeNode3.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_Slideshow.h"
#include "Folvex/ADP/Document/Dictionary_WebCapture_ContentSet.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Actions/Destination.h"
#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Annotations/Dictionary_Destination.h"
#include "Folvex/ADP/Media/Dictionary_Rendition.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Name : public TypedDictionary<Dictionary_Name>
{
public:
    // Every tree absent.
    Dictionary_Name();
    // A null object is ERR_WRONG_PARAM, anything but a dictionary
    // ERR_PDF_SYNTAX. Each tree's root goes to its node class's Create
    // without check: a reference is bound unread, a direct value that is no
    // dictionary leaves the tree absent (its entry is kept and written
    // back as it was).
    Dictionary_Name(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Name() override;

    static const FieldTable<Dictionary_Name>& Fields();

    AssignedValue<Memory::SwapablePtr<Dictionary_NameTreeNode3<DestinationPtr, Dictionary_DestinationPtr, Dictionary_ActionPtr>>> dests; // Dests
    AssignedValue<Memory::SwapablePtr<Dictionary_NameTreeNode<Stream_XObject_FormPtr>>> appearances;             // AP
    AssignedValue<Memory::SwapablePtr<Dictionary_NameTreeNode<Dictionary_ActionPtr>>> javaScript;                // JavaScript
    AssignedValue<Memory::SwapablePtr<Dictionary_NameTreeNode<Dictionary_PagePtr>>> pages;                       // Pages
    AssignedValue<Memory::SwapablePtr<Dictionary_NameTreeNode<Dictionary_PagePtr>>> templates;                   // Templates
    AssignedValue<Memory::SwapablePtr<Dictionary_NameTreeNode<Dictionary_WebCapture_ContentSetPtr>>> ids;        // IDS
    AssignedValue<Memory::SwapablePtr<Dictionary_NameTreeNode<Dictionary_WebCapture_ContentSetPtr>>> urls;       // URLS
    AssignedValue<Memory::SwapablePtr<Dictionary_NameTreeNode<Dictionary_FileSpecificationPtr>>> embeddedFiles;  // EmbeddedFiles
    AssignedValue<Memory::SwapablePtr<Dictionary_NameTreeNode<Dictionary_SlideshowPtr>>> alternatePresentations; // AlternatePresentations
    AssignedValue<Memory::SwapablePtr<Dictionary_NameTreeNode<Dictionary_RenditionPtr>>> renditions;             // Renditions
};

typedef Memory::SwapablePtr<Dictionary_Name> Dictionary_NamePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
