// The catalog's XML metadata packet: reading and storing it, and keeping the
// properties of an XMP packet in step with the information dictionary. The
// packet is edited as a tree and written back by the XML writer, so text
// from callers is escaped there and never pasted into markup.
#include <sstream>
#include <vector>

#include <Poco/DOM/AutoPtr.h>
#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/DOMWriter.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/NamedNodeMap.h>
#include <Poco/DOM/NodeList.h>
#include <Poco/DOM/Text.h>
#include <Poco/Exception.h>

#include "Bastra/StringKinds.h"
#include "Bastra/XMLChecks.h"
#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Core/ReadOrWarn.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Document/DocumentMetadata.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

const char* const RdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const char* const XmlNamespace = "http://www.w3.org/XML/1998/namespace";

enum class XmpForm
{
    Simple,
    Alternative,
    Sequence
};

struct XmpName
{
    const char* space;
    const char* prefix;
    const char* local;
    XmpForm form;
};

XmpName NameOf(XmpProperty property)
{
    static const char* const dc = "http://purl.org/dc/elements/1.1/";
    static const char* const pdf = "http://ns.adobe.com/pdf/1.3/";
    static const char* const xmp = "http://ns.adobe.com/xap/1.0/";
    switch (property) {
    case XmpProperty::Title: return {dc, "dc", "title", XmpForm::Alternative};
    case XmpProperty::Author: return {dc, "dc", "creator", XmpForm::Sequence};
    case XmpProperty::Subject: return {dc, "dc", "description", XmpForm::Alternative};
    case XmpProperty::Keywords: return {pdf, "pdf", "Keywords", XmpForm::Simple};
    case XmpProperty::Creator: return {xmp, "xmp", "CreatorTool", XmpForm::Simple};
    case XmpProperty::ModifyDate: break;
    }
    return {xmp, "xmp", "ModifyDate", XmpForm::Simple};
}

// The text as UTF-8 that XML can carry. Information texts may hold what XML
// cannot (control characters, a NUL, a lone surrogate): those become U+FFFD,
// so the packet stays well-formed.
std::string XmlText(std::u16string text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            ++i;
        else if ((c >= 0xD800 && c < 0xE000) || (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || c == 0xFFFE ||
                 c == 0xFFFF)
            text[i] = 0xFFFD;
    }
    return Bastra::ToU8Sys(text);
}

bool IsNamed(const Poco::XML::Node* node, const std::string& space, const std::string& local)
{
    return node != nullptr && node->nodeType() == Poco::XML::Node::ELEMENT_NODE && node->namespaceURI() == space &&
           node->localName() == local;
}

// Whether the description already speaks of the namespace (declares it, or
// holds a property of it): new properties join it rather than a new one.
bool UsesNamespace(Poco::XML::Element* description, const std::string& space)
{
    Poco::XML::NamedNodeMap* attributes = description->attributes();
    bool uses = false;
    for (unsigned long i = 0; !uses && i < attributes->length(); ++i) {
        const Poco::XML::Node* attribute = attributes->item(i);
        uses = attribute->namespaceURI() == space || attribute->nodeValue() == space;
    }
    attributes->release();
    for (Poco::XML::Node* child = description->firstChild(); !uses && child != nullptr;
         child = child->nextSibling())
        uses = child->nodeType() == Poco::XML::Node::ELEMENT_NODE && child->namespaceURI() == space;
    return uses;
}

// Removes the property from one description, in both of its forms: an
// element and an attribute.
void RemoveProperty(Poco::XML::Element* description, const XmpName& name)
{
    if (description->hasAttributeNS(name.space, name.local))
        description->removeAttributeNS(name.space, name.local);
    std::vector<Poco::XML::Node*> found;
    for (Poco::XML::Node* child = description->firstChild(); child != nullptr; child = child->nextSibling())
        if (IsNamed(child, name.space, name.local))
            found.push_back(child);
    for (Poco::XML::Node* child : found)
        description->removeChild(child);
}

// The property element with the text in the form XMP gives the property.
Poco::XML::AutoPtr<Poco::XML::Element> MakeProperty(Poco::XML::Document& document, const XmpName& name,
                                                    const std::string& text)
{
    Poco::XML::AutoPtr<Poco::XML::Element> property =
        document.createElementNS(name.space, std::string(name.prefix) + ":" + name.local);
    Poco::XML::AutoPtr<Poco::XML::Text> value = document.createTextNode(text);
    if (name.form == XmpForm::Simple) {
        property->appendChild(value);
        return property;
    }
    Poco::XML::AutoPtr<Poco::XML::Element> container =
        document.createElementNS(RdfNamespace, name.form == XmpForm::Alternative ? "rdf:Alt" : "rdf:Seq");
    Poco::XML::AutoPtr<Poco::XML::Element> item = document.createElementNS(RdfNamespace, "rdf:li");
    if (name.form == XmpForm::Alternative)
        item->setAttributeNS(XmlNamespace, "xml:lang", "x-default");
    item->appendChild(value);
    container->appendChild(item);
    property->appendChild(container);
    return property;
}

// Whether the description says nothing any more: no property element and
// no attribute but rdf:about and namespace declarations.
bool SaysNothing(Poco::XML::Element* description)
{
    for (Poco::XML::Node* child = description->firstChild(); child != nullptr; child = child->nextSibling())
        if (child->nodeType() == Poco::XML::Node::ELEMENT_NODE)
            return false;
    Poco::XML::NamedNodeMap* attributes = description->attributes();
    bool nothing = true;
    for (unsigned long i = 0; nothing && i < attributes->length(); ++i) {
        const Poco::XML::Node* attribute = attributes->item(i);
        const std::string& qualified = attribute->nodeName();
        nothing = IsNamed(attribute, RdfNamespace, "about") || qualified == "xmlns" ||
                  qualified.compare(0, 6, "xmlns:") == 0 ||
                  (attribute->namespaceURI() == RdfNamespace && attribute->localName() == "about");
    }
    attributes->release();
    return nothing;
}

bool HasProperty(Poco::XML::Element* description, const XmpName& name)
{
    if (description->hasAttributeNS(name.space, name.local))
        return true;
    for (Poco::XML::Node* child = description->firstChild(); child != nullptr; child = child->nextSibling())
        if (IsNamed(child, name.space, name.local))
            return true;
    return false;
}

// Sets or removes one property in the parsed packet; false without rdf:RDF.
// The property stays in the description that held it, so that repeated
// changes neither move nor multiply it; a description emptied by a removal
// goes with it.
bool SetProperty(Poco::XML::Document& document, const XmpName& name, const std::string& text, bool onlyWherePresent)
{
    Poco::XML::AutoPtr<Poco::XML::NodeList> roots = document.getElementsByTagNameNS(RdfNamespace, "RDF");
    if (roots->length() == 0)
        return false;
    Poco::XML::Element* rdf = static_cast<Poco::XML::Element*>(roots->item(0));
    std::vector<Poco::XML::Element*> descriptions;
    for (Poco::XML::Node* child = rdf->firstChild(); child != nullptr; child = child->nextSibling())
        if (IsNamed(child, RdfNamespace, "Description"))
            descriptions.push_back(static_cast<Poco::XML::Element*>(child));
    Poco::XML::Element* home = nullptr;
    for (Poco::XML::Element* description : descriptions)
        if (home == nullptr && HasProperty(description, name))
            home = description;
    if (onlyWherePresent && home == nullptr)
        return true;
    for (Poco::XML::Element* description : descriptions)
        if (HasProperty(description, name)) {
            RemoveProperty(description, name);
            if ((text.empty() || description != home) && SaysNothing(description))
                rdf->removeChild(description);
        }
    if (text.empty())
        return true;
    Poco::XML::Element* target = home;
    for (Poco::XML::Element* description : descriptions)
        if (target == nullptr && UsesNamespace(description, name.space))
            target = description;
    Poco::XML::AutoPtr<Poco::XML::Element> added;
    if (target == nullptr) {
        // A description of its own, about the same resource as the others.
        added = document.createElementNS(RdfNamespace, "rdf:Description");
        const std::string about =
            descriptions.empty() ? std::string() : descriptions.front()->getAttributeNS(RdfNamespace, "about");
        added->setAttributeNS(RdfNamespace, "rdf:about", about);
        rdf->appendChild(added);
        target = added.get();
    }
    target->appendChild(MakeProperty(document, name, text));
    return true;
}

} // namespace

bool SetXmpProperty(std::string& packet, XmpProperty property, const std::u16string& text)
{
    // The same refusal of hostile nesting as every other XML the system reads.
    Bastra::XML::CheckParsable(packet);
    Poco::XML::DOMParser parser;
    Poco::XML::AutoPtr<Poco::XML::Document> document = parser.parseString(packet);
    if (document.isNull())
        return false;
    const std::string value = XmlText(text);
    if (!SetProperty(*document, NameOf(property), value, false))
        return false;
    // The date the metadata changed goes with the modification date, where
    // the packet keeps one.
    if (property == XmpProperty::ModifyDate)
        SetProperty(*document, {NameOf(property).space, "xmp", "MetadataDate", XmpForm::Simple}, value, true);
    std::ostringstream out;
    Poco::XML::DOMWriter writer;
    writer.writeNode(out, document);
    packet = out.str();
    return true;
}

namespace {

// The information dictionary that stands in for one that cannot be read.
ADP::Memory::Swapable* EmptyInfo(ADP::Document&, const COS::ConstObjectPtr&)
{
    return new ADP::Dictionary_DocumentInformation();
}

} // namespace

const ADP::Dictionary_DocumentInformationPtr& BindInfo(Core& core)
{
    if (core.m_Info.IsEmpty())
        core.m_Info = core.m_Document.documentInfo;
    if (core.m_Info.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // One that damage keeps from being read (no dictionary, an entry its
    // class refuses) reads as empty, with a warning, as other readers show
    // it; a change then replaces it, and a save writes the new one.
    if (!core.m_Info.IsLoaded() && !ReadOrWarn([&] { static_cast<void>(*core.m_Info); }))
        core.m_Info.LoadObject(&EmptyInfo);
    return core.m_Info;
}

void StoreMetadata(Core& core, const std::string& packet)
{
    if (core.m_Catalog.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    ADP::Stream_MetadataPtr metadata = core.m_Catalog->metadata;
    if (metadata.IsEmpty() ? packet.empty() : metadata->data == packet)
        return;
    ADP::Document& document = core.m_Document;
    if (packet.empty()) {
        if (metadata.IsIndirect())
            document.DeleteObject(metadata);
        core.m_Catalog.PrepareChange();
        core.m_Catalog->metadata = ADP::Stream_MetadataPtr();
        return;
    }
    if (metadata.IsEmpty() || !metadata.IsIndirect()) {
        metadata = ADP::Stream_MetadataPtr(new ADP::Stream_Metadata());
        document.AddNewObject(metadata);
        core.m_Catalog.PrepareChange();
        core.m_Catalog->metadata = metadata;
    } else {
        metadata.PrepareChange();
    }
    metadata->data = packet;
    // Data the reader could not decode kept its filters; the new packet is
    // plain, and written under the old filters it would be unreadable.
    metadata->keptEntries.Erase("Filter");
    metadata->keptEntries.Erase("DecodeParms");
}

void KeepMetadataInStep(Core& core, XmpProperty property, const std::u16string& text)
{
    if (core.m_Catalog.IsEmpty())
        return;
    std::string packet;
    try {
        const ADP::Stream_MetadataPtr metadata = core.m_Catalog->metadata;
        if (metadata.IsEmpty())
            return;
        // Still encoded: nothing to edit.
        if (metadata->keptEntries.Get("Filter"))
            return;
        packet = metadata->data;
        if (packet.empty() || !SetXmpProperty(packet, property, text))
            return;
    } catch (const Bastra::Errors& errors) {
        COS::ReportWarning(errors);
        return;
    } catch (const Poco::Exception& error) {
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, error.displayText())));
        return;
    }
    StoreMetadata(core, packet);
}

void Document::GetMetadata(std::string& packet) const
{
    packet.clear();
    if (m_Core->m_Catalog.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const ADP::Stream_MetadataPtr metadata = m_Core->m_Catalog->metadata;
    if (!metadata.IsEmpty())
        packet = metadata->data;
}

void Document::SetMetadata(const std::string& packet) const
{
    if (m_Core->m_Catalog.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    StoreMetadata(*m_Core, packet);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
