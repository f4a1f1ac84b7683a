// Opens arbitrary bytes as a typed document and goes through it as the
// document access layer would. Each typed class of the table below is
// offered every indirect object, in a document of its own (a handle bound to
// one class is a mismatch for every other): what the class accepts is
// loaded, walked along the links the class offers to follow, announced as
// changed, written with SaveSerialize and read back from what was written,
// which must write the same again; then the document is saved into memory.
// Last, the bytes are opened once more and the whole document is rewritten
// into memory.
// Each step either works or fails with an error list; there is no crash,
// hang or runaway memory, and a class mismatch is the only other exception
// a handle may raise.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/ADP/Actions/Destination.h"
#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Actions/Dictionary_AdditionalActions.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_Activation.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_AnnotationsMarkupExternalData.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_Background.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_LightingScheme.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_Reference.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_View.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"
#include "Folvex/ADP/Annotations/Dictionary_AppearanceCharacteristics.h"
#include "Folvex/ADP/Annotations/Dictionary_Bead.h"
#include "Folvex/ADP/Annotations/Dictionary_BorderEffect.h"
#include "Folvex/ADP/Annotations/Dictionary_BorderStyle.h"
#include "Folvex/ADP/Annotations/Dictionary_CertificateSeedValue.h"
#include "Folvex/ADP/Annotations/Dictionary_Destination.h"
#include "Folvex/ADP/Annotations/Dictionary_FixedPrint.h"
#include "Folvex/ADP/Annotations/Dictionary_FloatingWindowParameters.h"
#include "Folvex/ADP/Annotations/Dictionary_IconFit.h"
#include "Folvex/ADP/Date.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/ADP/Forms/Dictionary_LegalAttestation.h"
#include "Folvex/ADP/Forms/Dictionary_Permissions.h"
#include "Folvex/ADP/Forms/Dictionary_Signature.h"
#include "Folvex/ADP/Forms/Dictionary_SignatureFieldLock.h"
#include "Folvex/ADP/Forms/Dictionary_SignatureFieldSeedValue.h"
#include "Folvex/ADP/Forms/Dictionary_SignatureReference.h"
#include "Folvex/ADP/Media/Dictionary_MediaClip.h"
#include "Folvex/ADP/Media/Dictionary_MediaOffset.h"
#include "Folvex/ADP/Media/Dictionary_Media_Criteria.h"
#include "Folvex/ADP/Media/Dictionary_Media_Permissions.h"
#include "Folvex/ADP/Media/Dictionary_Media_Players.h"
#include "Folvex/ADP/Media/Dictionary_Rendition.h"
#include "Folvex/ADP/Media/Dictionary_SoftwareIdentifier.h"
#include "Folvex/ADP/Media/Dictionary_Timespan.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Configuration.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Group.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Usage.h"
#include "Folvex/ADP/Structure/Dictionary_StructureReferences.h"
#include "Folvex/ADP/Structure/Dictionary_StructureTree.h"
#include "Folvex/ADP/Media/Dictionary_Media_Duration.h"
#include "Folvex/ADP/Media/Dictionary_Media_PlayParameters.h"
#include "Folvex/ADP/Media/Dictionary_Media_ScreenParameters.h"
#include "Folvex/ADP/Media/Dictionary_Movie.h"
#include "Folvex/ADP/Media/Dictionary_MovieActivation.h"
#include "Folvex/ADP/Media/Dictionary_Projection.h"
#include "Folvex/ADP/Media/Dictionary_RenderMode.h"
#include "Folvex/ADP/Media/Dictionary_Target.h"
#include "Folvex/ADP/Media/Dictionary_URI.h"
#include "Folvex/ADP/Media/Dictionary_WindowsLaunchParameter.h"
#include "Folvex/ADP/Media/Stream_Sound.h"
#include "Folvex/ADP/Dictionary_NumberTreeNode.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_ApplicationData.h"
#include "Folvex/ADP/Document/Dictionary_BoxColorInformation.h"
#include "Folvex/ADP/Document/Dictionary_BoxStyle.h"
#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Document/Dictionary_Collection.h"
#include "Folvex/ADP/Document/Dictionary_CollectionField.h"
#include "Folvex/ADP/Document/Dictionary_CollectionSchema.h"
#include "Folvex/ADP/Document/Dictionary_CollectionSort.h"
#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"
#include "Folvex/ADP/Document/Dictionary_EmbeddedFileParameter.h"
#include "Folvex/ADP/Document/Dictionary_EmbeddedFileStreams.h"
#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/ADP/Document/Dictionary_MacOS_FileInformation.h"
#include "Folvex/ADP/Document/Dictionary_Measure.h"
#include "Folvex/ADP/Document/Dictionary_Name.h"
#include "Folvex/ADP/Document/Dictionary_NameTreeNode.h"
#include "Folvex/ADP/Document/Dictionary_NameTreeNode3.h"
#include "Folvex/ADP/Document/Dictionary_NavigationNode.h"
#include "Folvex/ADP/Document/Dictionary_Outline.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_PageLabel.h"
#include "Folvex/ADP/Document/Dictionary_PagePiece.h"
#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"
#include "Folvex/ADP/Document/Dictionary_RelatedFiles.h"
#include "Folvex/ADP/Document/Dictionary_Requirement.h"
#include "Folvex/ADP/Document/Dictionary_RequirementHandler.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Document/Dictionary_Separation.h"
#include "Folvex/ADP/Document/Dictionary_Slideshow.h"
#include "Folvex/ADP/Document/Dictionary_SourceInformation.h"
#include "Folvex/ADP/Document/Dictionary_Thread.h"
#include "Folvex/ADP/Document/Dictionary_Transition.h"
#include "Folvex/ADP/Document/Dictionary_URL_Alias.h"
#include "Folvex/ADP/Document/Dictionary_ViewerPreferences.h"
#include "Folvex/ADP/Document/Dictionary_Viewport.h"
#include "Folvex/ADP/Document/Dictionary_WebCapture_Command.h"
#include "Folvex/ADP/Document/Dictionary_WebCapture_CommandSettings.h"
#include "Folvex/ADP/Document/Dictionary_WebCapture_ContentSet.h"
#include "Folvex/ADP/Document/Dictionary_WebCapture_Information.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/ADP/Document/Stream_File.h"
#include "Folvex/ADP/Document/Stream_Metadata.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Dictionary_AlternateImage.h"
#include "Folvex/ADP/Graphics/Dictionary_CS_DeviceN_Attributes.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/Graphics/Dictionary_GroupAttributes.h"
#include "Folvex/ADP/Graphics/Dictionary_OPI.h"
#include "Folvex/ADP/Graphics/Dictionary_PDF_X_OutputIntent.h"
#include "Folvex/ADP/Graphics/Dictionary_Pattern_Type2.h"
#include "Folvex/ADP/Graphics/Dictionary_Reference.h"
#include "Folvex/ADP/Graphics/Dictionary_SoftMask.h"
#include "Folvex/ADP/Graphics/Function.h"
#include "Folvex/ADP/Graphics/Halftone.h"
#include "Folvex/ADP/Graphics/Shading.h"
#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/ADP/Graphics/Stream_Pattern_Type1.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/Graphics/Stream_XObject_PostScript.h"
#include "Folvex/ADP/Graphics/XObjectGraphWalk.h"
#include "Folvex/ADP/Fonts/Array_Font_Encoding_Differences.h"
#include "Folvex/ADP/Fonts/Array_VorixSysFonts.h"
#include "Folvex/ADP/Fonts/Dictionary_CID_Font.h"
#include "Folvex/ADP/Fonts/Dictionary_CID_SystemInfo.h"
#include "Folvex/ADP/Fonts/Dictionary_Encoding.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Fonts/Dictionary_FontDescriptor.h"
#include "Folvex/ADP/Fonts/Dictionary_FontDescriptor_CIDFonts_Style.h"
#include "Folvex/ADP/Fonts/Dictionary_VorixStdFonts.h"
#include "Folvex/ADP/Fonts/Stream_CMap.h"
#include "Folvex/ADP/Fonts/Stream_FontFile.h"
#include "Folvex/ADP/Fonts/Stream_Font_ToUnicode.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/ADP/Rectangle.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

// Far below the default, so that bombs stop quickly.
const std::size_t c_FuzzDecodedSizeLimit = 32 * 1024 * 1024;
// Objects offered to each class per input at most: a file may list millions.
const std::size_t c_MaxObjects = 500;
// Items, pages or links a walk visits at most before it stops itself.
const std::size_t c_MaxVisits = 10000;

// Handle type that Offer passes to Walk. The overloads below name their handles by typedefs such
// as ADP::Dictionary_PagePtr; each must be this same type, because otherwise the catch-all Walk
// template would be the better match and the class's walk would silently not run.
template <class T>
using Ptr = ADP::Memory::SwapablePtr<T>;

// An empty type that only carries its parameter pack, so a whole list of classes can be passed as
// one argument. OfferToEach deduces the pack from it: ClassList<A, B> leads to OfferAll<A> and
// then OfferAll<B>.
template <class... T>
struct ClassList
{
};

// Every class offered, one document each.
typedef ClassList<
    // Generic handles and small values.
    ADP::Stub, ADP::Rectangle, ADP::TextString, ADP::Date,
    // Document structure.
    ADP::Dictionary_Catalog, ADP::Dictionary_DocumentInformation, ADP::Dictionary_ViewerPreferences,
    ADP::Dictionary_PageTreeNode, ADP::Dictionary_Page, ADP::Dictionary_Resource, ADP::Dictionary_Name,
    ADP::Dictionary_NameTreeNode<ADP::StubPtr>, ADP::Dictionary_NameTreeNode<ADP::Dictionary_RenditionPtr>,
    ADP::Dictionary_NameTreeNode3<ADP::StubPtr, ADP::StubPtr, ADP::StubPtr>,
    ADP::Dictionary_NumberTreeNode<ADP::StubPtr>, ADP::Dictionary_NumberTreeNode<ADP::Dictionary_PageLabelPtr>,
    ADP::Dictionary_Outline, ADP::Dictionary_PageLabel, ADP::Dictionary_FileSpecification, ADP::Stream_File,
    ADP::Dictionary_EmbeddedFileParameter, ADP::Dictionary_EmbeddedFileStreams, ADP::Dictionary_MacOS_FileInformation,
    ADP::Dictionary_RelatedFiles, ADP::Dictionary_URL_Alias, ADP::Dictionary_Collection,
    ADP::Dictionary_CollectionField, ADP::Dictionary_CollectionSchema, ADP::Dictionary_CollectionSort,
    ADP::Dictionary_Requirement, ADP::Dictionary_RequirementHandler, ADP::Dictionary_WebCapture_Command,
    ADP::Dictionary_WebCapture_CommandSettings, ADP::Dictionary_WebCapture_ContentSet,
    ADP::Dictionary_WebCapture_Information, ADP::Dictionary_SourceInformation, ADP::Dictionary_Thread,
    ADP::Dictionary_Transition, ADP::Dictionary_NavigationNode, ADP::Dictionary_Slideshow, ADP::Dictionary_Viewport,
    ADP::Dictionary_Measure, ADP::Dictionary_PagePiece, ADP::Dictionary_ApplicationData, ADP::Dictionary_BoxStyle,
    ADP::Dictionary_BoxColorInformation, ADP::Dictionary_Separation, ADP::Stream_Metadata,
    // Graphics.
    ADP::Function, ADP::Halftone, ADP::ColorSpace, ADP::Dictionary_CS_DeviceN_Attributes,
    ADP::Dictionary_CS_DeviceN_Process, ADP::Dictionary_CS_DeviceN_MixingHints, ADP::Stream_ICC_Profile,
    ADP::Dictionary_PDF_X_OutputIntent, ADP::Shading, ADP::Dictionary_GroupAttributes, ADP::Dictionary_Reference,
    ADP::Dictionary_OPI_1_3, ADP::Dictionary_OPI_2_0, ADP::Dictionary_OPI_Version, ADP::Stream_XObject_Form,
    ADP::Stream_XObject_PostScript, ADP::Stream_XObject_Image, ADP::Dictionary_AlternateImage,
    ADP::Dictionary_GraphicsStateParameter, ADP::Dictionary_SoftMask, ADP::Stream_Pattern_Type1,
    ADP::Dictionary_Pattern_Type2,
    // Fonts.
    ADP::Stream_CMap, ADP::Stream_Font_ToUnicode, ADP::Dictionary_CID_SystemInfo, ADP::Dictionary_FontDescriptor,
    ADP::Dictionary_FontDescriptor_CIDFonts_Style, ADP::Stream_FontFile, ADP::Dictionary_CID_Font,
    ADP::Dictionary_Encoding, ADP::Array_Font_Encoding_Differences, ADP::Dictionary_Font,
    ADP::Dictionary_VorixStdFonts, ADP::Array_VorixSysFonts,
    // Annotations and their parts, actions and destinations.
    ADP::Dictionary_Annotation, ADP::Dictionary_Action, ADP::Dictionary_AdditionalActions,
    ADP::Destination,
    // Forms, signatures, optional content, structure and renditions.
    ADP::Dictionary_InteractiveForm, ADP::Dictionary_InteractiveForm_Field, ADP::Dictionary_LegalAttestation,
    ADP::Dictionary_MarkInformation, ADP::Dictionary_MarkedContentReference, ADP::Dictionary_OC_Configuration,
    ADP::Dictionary_OC_Group, ADP::Dictionary_OC_Membership, ADP::Dictionary_OC_Properties, ADP::Dictionary_OC_Usage,
    ADP::Dictionary_ObjectReference, ADP::Dictionary_Permissions, ADP::Dictionary_Signature,
    ADP::Dictionary_SignatureFieldLock, ADP::Dictionary_SignatureFieldSeedValue, ADP::Dictionary_SignatureReference,
    ADP::Dictionary_StructureElement, ADP::Dictionary_StructureTreeRoot, ADP::Dictionary_UsageApplication,
    ADP::Dictionary_UserProperty, ADP::Dictionary_Rendition, ADP::Dictionary_Media_Criteria,
    ADP::Dictionary_SoftwareIdentifier, ADP::Dictionary_Media_Players, ADP::Dictionary_MediaClip,
    ADP::Dictionary_Media_Permissions, ADP::Dictionary_MediaOffset, ADP::Dictionary_Timespan,
    // Media.
    ADP::Dictionary_Media_Duration, ADP::Dictionary_Media_PlayParameters, ADP::Dictionary_Media_PlayParameters_MH_BE,
    ADP::Dictionary_Media_ScreenParameters, ADP::Dictionary_Media_ScreenParameters_MH_BE, ADP::Dictionary_Movie,
    ADP::Dictionary_MovieActivation, ADP::Dictionary_Projection, ADP::Dictionary_RenderMode, ADP::Dictionary_Target,
    ADP::Dictionary_URI, ADP::Dictionary_WindowsLaunchParameter, ADP::Stream_Sound,
    ADP::Dictionary_3D_Activation, ADP::Dictionary_3D_AnnotationsMarkupExternalData, ADP::Dictionary_3D_Background,
    ADP::Dictionary_3D_LightingScheme, ADP::Dictionary_3D_Reference, ADP::Dictionary_3D_View,
    ADP::Dictionary_Appearance, ADP::Dictionary_AppearanceCharacteristics, ADP::Dictionary_Bead,
    ADP::Dictionary_BorderEffect, ADP::Dictionary_BorderStyle, ADP::Dictionary_CertificateSeedValue,
    ADP::Dictionary_Destination, ADP::Dictionary_FixedPrint, ADP::Dictionary_FloatingWindowParameters,
    ADP::Dictionary_IconFit>
    OfferedClasses;

// Runs one step; error lists and class mismatches are answers, anything
// else escapes to the fuzzer.
template <typename Step>
void Try(Step step)
{
    // A throw abandons the rest of this step only, so the size of the step decides how much work
    // an error skips. Steps nest: an inner Try lets the outer step carry on after the inner one
    // has failed. An exception of another type, such as std::bad_alloc, passes through.
    try {
        step();
    } catch (const Bastra::Errors&) {
    } catch (const std::bad_cast&) {
    }
}

// Aborts rather than throws, because the callers run inside Try and inside a catch for error
// lists, where an exception could be taken for an ordinary answer. Being noreturn, it also ends
// the caller's path.
[[noreturn]] void Fail(const char* what, const char* type, const std::string& detail)
{
    std::fprintf(stderr, "%s: %s %s\n", type, what, detail.c_str());
    std::abort();
}

// Counts visits and stops a walk after c_MaxVisits.
struct VisitCount
{
    // Belongs to one Walk call, so each object offered starts again from zero.
    std::size_t visits = 0;
    // Counts first and compares after: calls 1 to 9999 return true and call 10000 returns false,
    // so with the limit at 10000 the 10000th item is still handed to the callback and is the last.
    // Further calls keep returning false.
    bool More() { return ++visits < c_MaxVisits; }
};

// The walks a class offers; most offer none.
template <class T>
void Walk(ADP::Document&, const COS::ConstObjectPtr&, const Ptr<T>&)
{
}

// Preferred to the catch-all because a non-template function wins over a template on an equal
// match. An overload has to be declared above Offer: the argument types live in other namespaces,
// so lookup at instantiation would not find one added below, and the catch-all would be used
// without any diagnostic.
void Walk(ADP::Document&, const COS::ConstObjectPtr&, const ADP::Dictionary_PageTreeNodePtr& root)
{
    VisitCount count;
    // Geometry is worked out from the attributes the tree walk hands down, and before counting, so
    // the page that reaches the limit is measured too.
    ADP::ForEachPage(root, [&](const ADP::Dictionary_PagePtr&, const ADP::InheritedPageAttributes& attributes) {
        (void)ADP::GetPageGeometry(attributes);
        return count.More();
    });
}

// Measures a page reached on its own rather than from the root: the inherited attributes are
// gathered starting at the page itself, which is a different route to the same geometry call as in
// the page tree walk.
void Walk(ADP::Document&, const COS::ConstObjectPtr&, const ADP::Dictionary_PagePtr& page)
{
    (void)ADP::GetPageGeometry(ADP::GetInheritedAttributes(page));
}

// The one overload that uses the reference instead of the handle, since FromResources is given the
// object and not the typed class.
void Walk(ADP::Document& document, const COS::ConstObjectPtr& reference, const ADP::Dictionary_ResourcePtr&)
{
    // The visitor is used as it stands and no VisitCount takes part, so nothing here cuts the walk
    // short: its end depends on XObjectGraphWalk and on the error lists it raises.
    ADP::XObjectGraphVisitor visitor;
    ADP::XObjectGraphWalk::FromResources(document, reference, visitor);
}

// Shared by both name tree templates, which differ in their value types but offer the same
// ForEachItem, Find and Item. A tree class lacking one of these would fail to compile here.
template <class T>
void WalkNameTree(const Ptr<T>& root)
{
    VisitCount count;
    // The parameter is generic because the item type changes with the tree. Enumeration comes
    // first, so if it raises an error list the lookup below is skipped for this tree.
    T::ForEachItem(root, [&](const auto&) { return count.More(); });
    // The lookup descends by key, a different path from the enumeration above. Whether "a" is
    // found does not matter, so both the result and the item are dropped.
    typename T::Item found;
    (void)T::Find(root, std::string("a"), found);
}

// Both this template and the catch-all accept a name tree handle; this one is chosen because its
// parameter is more specialised. It covers each value type in the list, such as StubPtr and
// Dictionary_RenditionPtr.
template <class V>
void Walk(ADP::Document&, const COS::ConstObjectPtr&, const Ptr<ADP::Dictionary_NameTreeNode<V>>& root)
{
    WalkNameTree(root);
}

// Needed beside the overload above because the three-value node is a separate template, which
// Dictionary_NameTreeNode<V> does not match.
template <class A, class B, class C>
void Walk(ADP::Document&, const COS::ConstObjectPtr&, const Ptr<ADP::Dictionary_NameTreeNode3<A, B, C>>& root)
{
    WalkNameTree(root);
}

// Number trees have their own body rather than WalkNameTree because the key is a number and Find
// fills in a plain V instead of an Item.
template <class V>
void Walk(ADP::Document&, const COS::ConstObjectPtr&, const Ptr<ADP::Dictionary_NumberTreeNode<V>>& root)
{
    typedef ADP::Dictionary_NumberTreeNode<V> Tree;
    VisitCount count;
    Tree::ForEachItem(root, [&](const auto&) { return count.More(); });
    // Receives the value for key 0, if there is one. V has to be default constructible, which the
    // handle types in the list are.
    V found;
    (void)Tree::Find(root, 0.0, found);
}

// Goes down, across and up from the same item, so damaged links in each direction are met even
// when the object offered lies in the middle of an outline.
void Walk(ADP::Document&, const COS::ConstObjectPtr&, const ADP::Dictionary_OutlinePtr& item)
{
    typedef ADP::Dictionary_Outline Outline;
    // One budget for all three walks together. If the descendants use up the 10000 visits, the
    // kids' walk gets visit 10001, is told to stop at its first item, and the ancestors' walk
    // likewise.
    VisitCount count;
    Outline::ForEachDescendant(item, [&](const ADP::Dictionary_OutlinePtr&, std::size_t) { return count.More(); });
    Outline::ForEachKidBackwards(item, [&](const ADP::Dictionary_OutlinePtr&) { return count.More(); });
    Outline::ForEachAncestor(item, [&](const ADP::Dictionary_OutlinePtr&) { return count.More(); });
}

// The chain itself is dropped; what counts is that collecting it comes to an end or raises an
// error list, also when actions refer back to each other.
void Walk(ADP::Document&, const COS::ConstObjectPtr&, const ADP::Dictionary_ActionPtr& action)
{
    (void)ADP::Dictionary_Action::Chain(action);
}

// The bead chain is a member of the loaded thread and takes the document as well, unlike the
// static chain helpers of actions and navigation nodes.
void Walk(ADP::Document& document, const COS::ConstObjectPtr&, const ADP::Dictionary_ThreadPtr& thread)
{
    (void)thread->GetBeadChain(document);
}

// Follows the two directions separately, since in damaged input the Prev links need not mirror the
// Next links. An error list from the first direction skips the second.
void Walk(ADP::Document&, const COS::ConstObjectPtr&, const ADP::Dictionary_NavigationNodePtr& node)
{
    typedef ADP::Dictionary_NavigationNode Node;
    (void)Node::FollowChain(node, Node::Link::Next);
    (void)Node::FollowChain(node, Node::Link::Prev);
}

void Walk(ADP::Document&, const COS::ConstObjectPtr&, const ADP::ColorSpacePtr& space)
{
    // Comes first on purpose: if the link check raises an error list, the Try in Offer ends this
    // walk before the two questions below are put to a colour space with bad links.
    ADP::ColorSpace::CheckLinks(space);
    (void)ADP::ColorSpace::ComponentCount(space);
    (void)space->LookupComplete();
}

void Walk(ADP::Document&, const COS::ConstObjectPtr&, const ADP::FunctionPtr& function)
{
    // Same order as for colour spaces: an error list from the link check keeps the sample data
    // from being examined.
    ADP::Function::CheckLinks(function);
    (void)function->SampleDataComplete();
}

void Walk(ADP::Document&, const COS::ConstObjectPtr&, const ADP::Stream_CMapPtr& cmap)
{
    (void)ADP::Stream_CMap::GetUseCMapChain(cmap);
}

// Starts the graph walk from a typed handle, where the resource overload starts from a reference.
// T is deduced from the handle, and From must accept that class.
template <class T>
void WalkGraph(ADP::Document& document, const Ptr<T>& start)
{
    ADP::XObjectGraphVisitor visitor;
    ADP::XObjectGraphWalk::From(document, start, visitor);
}

// Spelled out for forms, and below for images and graphics states, because a general template here
// would compete with the catch-all. Another class that can start a graph walk needs such a
// forwarder of its own.
void Walk(ADP::Document& document, const COS::ConstObjectPtr&, const ADP::Stream_XObject_FormPtr& form)
{
    WalkGraph(document, form);
}

void Walk(ADP::Document& document, const COS::ConstObjectPtr&, const ADP::Stream_XObject_ImagePtr& image)
{
    WalkGraph(document, image);
}

void Walk(ADP::Document& document, const COS::ConstObjectPtr&, const ADP::Dictionary_GraphicsStateParameterPtr& state)
{
    WalkGraph(document, state);
}

// What the class writes must read back into the class and write the same.
// A write that fails is an answer (the object may lack what a write needs).
template <class T>
void ExpectReadBack(ADP::Document& document, const T& object)
{
    // Declared outside the try because the second half compares against it. The two halves treat
    // errors in opposite ways: in the first an error list is accepted, in the second it is a
    // failure.
    COS::ObjectPtr written;
    try {
        written = object.SaveSerialize();
    } catch (const Bastra::Errors&) {
        return;
    }
    // A null result is accepted like a failed write, as there is nothing to read back.
    if (!written)
        return;
    try {
        // Built directly from the written object, not through a handle on the document's object,
        // so the second write can draw only on what the first one produced.
        const T again(document, written);
        const COS::ObjectPtr rewritten = again.SaveSerialize();
        // Compares the second write with the first, not with the object in the document. A class
        // may therefore normalise what it reads, as long as doing so once is enough. A second
        // write that yields null also counts as a difference.
        if (!rewritten || !rewritten->IsEqual(*written))
            Fail("writes back differently what it wrote", typeid(T).name(), "");
    } catch (const Bastra::Errors& errors) {
        // Reports the code of the last error. The check for an empty list is needed because back()
        // on an empty container is undefined.
        Fail("cannot read what it wrote", typeid(T).name(), errors.empty() ? "" : errors.back().code);
    }
}

// Binds the reference as the class, loads it, follows its walks, announces
// a change (so the save writes it back through the class) and checks that
// what it writes reads back.
template <class T>
void Offer(ADP::Document& document, const COS::ConstObjectPtr& reference)
{
    // Wraps the whole offer of one object, so a class mismatch or an error list ends it here and
    // OfferAll goes on to the next object.
    Try([&] {
        const Ptr<T> handle = T::Create(document, reference, true);
        // An empty handle means there is no object to test, and dereferencing it below would have
        // nothing to load.
        if (handle.IsEmpty())
            return;
        (void)*handle;
        // Has its own Try so that a failed walk, common with damaged links, does not prevent the
        // change and the read-back check below.
        Try([&] { Walk(document, reference, handle); });
        // Reached only by objects the class has loaded; those it refused are not announced. The
        // announcement has its effect later, when OfferAll saves the document.
        handle.PrepareChange();
        // Dereferenced anew: a walk may have unloaded it.
        ExpectReadBack(document, *handle);
    });
}

// Offers every object of the bytes to T in a document of its own, then
// saves that document.
template <class T>
void OfferAll(const std::string& data)
{
    // Bytes that do not open as a document end the work for this class here, and the next class
    // then tries to open them again. Each class added to the list thus costs one more open, pass
    // and save per input.
    Try([&] {
        ADP::Document document(boost::make_shared<IO::ConstStringBuffer>(data), COS::SecurityHandler::Ptr(),
                               ADP::DocumentOptions(), nullptr);
        // Filled once before any offer, so objects that might be added during the offers are not
        // offered themselves.
        std::vector<COS::ObjID> ids;
        document.GetCOSDocument()->GetExistingIndirectObjects(ids, 0, c_MaxObjects);
        for (const COS::ObjID& id : ids)
            Offer<T>(document, boost::make_shared<COS::Object>(id));
        // The text is not examined: the save is run for its own sake, after all the offers, so it
        // writes the announced changes of every accepted object together.
        std::string saved;
        Try([&] { document.SaveTo(boost::make_shared<IO::StringBuffer>(saved), nullptr); });
    });
}

// The whole document written anew into memory, as a rebuild or a change of
// encryption writes it: every object it lists, read, re-encoded and packed.
void RewriteWhole(const std::string& data)
{
    Try([&] {
        // Opens the bytes afresh, so the rewrite starts from the input itself and not from a
        // document that the offers have changed.
        ADP::Document document(boost::make_shared<IO::ConstStringBuffer>(data), COS::SecurityHandler::Ptr(),
                               ADP::DocumentOptions(), nullptr);
        // Has to precede SaveTo, which then writes the whole document and not just changes. If it
        // raises an error list, the save is skipped.
        document.Rebuild();
        std::string saved;
        Try([&] { document.SaveTo(boost::make_shared<IO::StringBuffer>(saved), nullptr); });
    });
}

// The list parameter is unnamed because only its type is used. The fold over the comma operator
// runs the classes one after another in list order, so a class added to OfferedClasses is picked
// up without further change.
template <class... T>
void OfferToEach(const std::string& data, ClassList<T...>)
{
    (OfferAll<T>(data), ...);
}

} // namespace

// libFuzzer calls this once, before the first input, which makes it the place for set-up that all
// inputs share.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const Bastra::Errors errors = ADP::Initialize({L"/tmp"}, L"", nullptr, nullptr);
    // Start-up reports failure through the returned list. Aborting stops the run at once; carrying
    // on would put every input through a library that is not set up, and the results would mean
    // nothing.
    if (!errors.empty()) {
        std::fprintf(stderr, "start-up failed: %s\n", errors.back().code.c_str());
        std::abort();
    }
    // Takes no document, so one call serves all inputs. The limit comes to 33554432 bytes of
    // decoded data.
    COS::Filter::SetDecodedSizeLimit(c_FuzzDecodedSizeLimit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // Built with an explicit length, so zero bytes inside the input are kept. Every document of
    // this run is opened from this one constant string, which is why no class sees changes made
    // for another.
    const std::string data(reinterpret_cast<const char*>(bytes), size);
    OfferToEach(data, OfferedClasses());
    // Runs whatever the classes made of the bytes, since errors from the offers have already been
    // absorbed by Try.
    RewriteWhole(data);
    // Zero is also returned for bytes that do not open, so libFuzzer may keep them in the corpus
    // if they reach new code.
    return 0;
}
