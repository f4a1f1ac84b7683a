// What the facade's information, metadata and saving members share: the
// information handle of the core, storing a metadata packet, and keeping the
// properties of an XMP packet in step with the information dictionary.
#pragma once

#include <string>

#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The core's information handle. The store binds an information dictionary
// to every document (one it reserves when a file has none); a core that lost
// its handle takes the store's again. Without one: ERR_INCONSISTENCY, in a
// record that names this helper for every member (the code is the same).
const ADP::Dictionary_DocumentInformationPtr& BindInfo(Core& core);

// Creates, replaces or (empty packet) removes the catalog's metadata stream,
// flagging what it changes; a packet equal to the stored one changes nothing.
// Without a catalog: ERR_INCONSISTENCY.
void StoreMetadata(Core& core, const std::string& packet);

// The XMP properties that mirror entries of the information dictionary.
enum class XmpProperty
{
    Title,      // dc:title, a language alternative
    Author,     // dc:creator, an ordered list of one
    Subject,    // dc:description, a language alternative
    Keywords,   // pdf:Keywords
    Creator,    // xmp:CreatorTool
    ModifyDate, // xmp:ModifyDate (and xmp:MetadataDate where present)
};

// The packet with the property set to the text (removed for the empty text),
// the text escaped by the XML writer. False, with the packet unchanged, when
// it is no XML with an rdf:RDF element.
bool SetXmpProperty(std::string& packet, XmpProperty property, const std::u16string& text);

// Sets the property in the document's metadata packet, when it has one it can
// read. A packet that cannot be read or parsed is left as it is, with a
// warning: a broken packet never stops a change of the information.
void KeepMetadataInStep(Core& core, XmpProperty property, const std::u16string& text);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
