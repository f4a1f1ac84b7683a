// The document information dictionary through the facade: five texts, the
// two dates and the trapping state. Each text change is mirrored into the
// document's XMP packet, where it has one, so that readers that prefer the
// packet show what was set.
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Document/DocumentMetadata.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::AssignedValue<ADP::TextString> ADP::Dictionary_DocumentInformation::*TextMember;

std::u16string GetText(Core& core, TextMember member)
{
    return (BindInfo(core).Get()->*member).value;
}

void SetText(Core& core, TextMember member, XmpProperty property, const std::u16string& text)
{
    const ADP::Dictionary_DocumentInformationPtr& info = BindInfo(core);
    // ESC opens a language escape in a written text string, so a text that
    // holds one cannot be saved: refused here, not at the save.
    if (text.find(u'\x1b') != std::u16string::npos)
        FOLVEX_THROW(ERR_WRONG_PARAM, text);
    // Flagged on every call: setting the current text still counts as a
    // change, so the next save stamps a new ModDate.
    info.PrepareChange();
    // Assigned as a whole, so that a text equal to the one the member held
    // (the empty text after a value that could not be read included)
    // replaces the entry as read.
    ADP::TextString assigned = info.Get()->*member;
    assigned.value = text;
    info.Get()->*member = assigned;
    // A packet still naming the old text would contradict it in every
    // viewer that shows the packet's values.
    KeepMetadataInStep(core, property, text);
}

// Shared by both date getters, so its records name it rather than them.
Date GetDate(Core& core, ADP::AssignedValue<ADP::DatePtr> ADP::Dictionary_DocumentInformation::*member)
{
    const ADP::DatePtr date = BindInfo(core).Get()->*member;
    if (date.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return Date(date);
}

} // namespace

std::u16string Document::GetTitle() const
{
    return GetText(*m_Core, &ADP::Dictionary_DocumentInformation::title);
}

std::u16string Document::GetAuthor() const
{
    return GetText(*m_Core, &ADP::Dictionary_DocumentInformation::author);
}

std::u16string Document::GetSubject() const
{
    return GetText(*m_Core, &ADP::Dictionary_DocumentInformation::subject);
}

std::u16string Document::GetKeywords() const
{
    return GetText(*m_Core, &ADP::Dictionary_DocumentInformation::keywords);
}

std::u16string Document::GetCreator() const
{
    return GetText(*m_Core, &ADP::Dictionary_DocumentInformation::creator);
}

void Document::SetTitle(const std::u16string& title)
{
    SetText(*m_Core, &ADP::Dictionary_DocumentInformation::title, XmpProperty::Title, title);
}

void Document::SetAuthor(const std::u16string& author)
{
    SetText(*m_Core, &ADP::Dictionary_DocumentInformation::author, XmpProperty::Author, author);
}

void Document::SetSubject(const std::u16string& subject)
{
    SetText(*m_Core, &ADP::Dictionary_DocumentInformation::subject, XmpProperty::Subject, subject);
}

void Document::SetKeywords(const std::u16string& keywords)
{
    SetText(*m_Core, &ADP::Dictionary_DocumentInformation::keywords, XmpProperty::Keywords, keywords);
}

void Document::SetCreator(const std::u16string& creator)
{
    SetText(*m_Core, &ADP::Dictionary_DocumentInformation::creator, XmpProperty::Creator, creator);
}

Date Document::GetCreationDate() const
{
    return GetDate(*m_Core, &ADP::Dictionary_DocumentInformation::creationDate);
}

Date Document::GetModDate() const
{
    return GetDate(*m_Core, &ADP::Dictionary_DocumentInformation::modDate);
}

ADP::Dictionary_DocumentInformation::Trapped Document::GetTrapped() const
{
    return BindInfo(*m_Core)->trapped;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
