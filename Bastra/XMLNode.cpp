/*
 * Reads and edits one element of a Poco DOM tree through wide strings. The constructor admits a
 * pointer only when it is an element of the given document, and the methods rely on that check:
 * they use the pointer untested and cast it to the element class for attribute work. Names and
 * values become UTF-8 on the way in and wide strings on the way out. Child lookups share one
 * sibling walk, and a child that is found or added is wrapped in a new handle holding the same
 * document reference, which keeps the raw element pointer valid.
 */
#include "XMLNode.h"

#include <Poco/DOM/Attr.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/NamedNodeMap.h>
#include <Poco/DOM/NodeList.h>
#include <Poco/DOM/Text.h>

#include "StringKinds.h"
#include "XMLChecks.h"

namespace Vantrelle {
namespace Bastra {
namespace XML {

namespace {

// The first child element whose qualified name is exactly the given UTF-8
// name; any child element for an empty name. Walking the siblings keeps each
// lookup linear in the number of children.
Poco::XML::Node* FindChild(const Poco::XML::Node* element, const std::string& name,
                           Poco::XML::Node* after = nullptr)
{
    // Passing the last match as the starting point resumes the walk behind it, so Enumerate visits
    // each matching child once, in document order.
    Poco::XML::Node* child = after ? after->nextSibling() : element->firstChild();
    for (; child != nullptr; child = child->nextSibling()) {
        if (child->nodeType() == Poco::XML::Node::ELEMENT_NODE &&
            (name.empty() || child->nodeName() == name))
            return child;
    }
    return nullptr;
}

// A CDATA section has a node type of its own and does not match, so an element holding nothing but
// CDATA gives null here.
Poco::XML::Node* FindFirstText(const Poco::XML::Node* element)
{
    for (Poco::XML::Node* child = element->firstChild(); child != nullptr;
         child = child->nextSibling()) {
        if (child->nodeType() == Poco::XML::Node::TEXT_NODE)
            return child;
    }
    return nullptr;
}

std::wstring ToWide(const std::string& text)
{
    std::wstring result;
    U8SysToWStr(text, result);
    return result;
}

} // namespace

Node::Node(PocoAutoPtr<Poco::XML::Document> document, Poco::XML::Node* element)
    : m_Document(document), m_Element(element)
{
    // Both conditions are worked out before throwing, so one error reports them together. Without
    // a document the ownership test is skipped: a null document with a real element reports 1 and
    // 0, while a document node passed as the element reports 0 and 1.
    const bool noDocument = m_Document.IsNull();
    // A node of another document would outlive the document it belongs to.
    const bool noElement =
        m_Element == nullptr ||
        (!noDocument && (m_Element->nodeType() != Poco::XML::Node::ELEMENT_NODE ||
                         m_Element->ownerDocument() != m_Document.Get()));
    if (noDocument || noElement)
        BASTRA_THROW(wrongParam, noDocument, noElement);
}

std::wstring Node::GetName() const
{
    return ToWide(m_Element->nodeName());
}

std::wstring Node::GetValue() const
{
    const Poco::XML::Node* text = FindFirstText(m_Element);
    return text ? ToWide(text->getNodeValue()) : std::wstring();
}

void Node::SetValue(const std::wstring& value)
{
    const std::string u8Value = ToU8Sys(value);
    if (Poco::XML::Node* text = FindFirstText(m_Element)) {
        text->setNodeValue(u8Value);
        return;
    }
    // createTextNode hands over a reference, which this pointer releases on return; appendChild
    // takes one for the tree, so the text node lives on in the document.
    PocoAutoPtr<Poco::XML::Text> text(m_Document->createTextNode(u8Value));
    m_Element->appendChild(text.Get());
}

Doc Node::GetDoc() const
{
    // The new Doc shares this document instead of copying it, so edits made through either handle
    // show in the other.
    return Doc(m_Document);
}

bool Node::Has(const std::wstring& name) const
{
    // FindChild takes an empty name as a wildcard, so without this check Has would be true for any
    // child element.
    if (name.empty())
        BASTRA_THROW(wrongParam);
    return FindChild(m_Element, ToU8Sys(name)) != nullptr;
}

Node Node::Get(const std::wstring& name) const
{
    if (name.empty())
        BASTRA_THROW(wrongParam);
    Poco::XML::Node* child = FindChild(m_Element, ToU8Sys(name));
    if (child == nullptr)
        BASTRA_THROW(itemNotFound, name);
    return Node(m_Document, child);
}

Node Node::Add(const std::wstring& name)
{
    if (name.empty())
        BASTRA_THROW(wrongParam);
    // The DOM keeps any name, and the file written from it would not load.
    if (!IsQualifiedName(name))
        BASTRA_THROW(wrongParam, name);
    const std::string u8Name = ToU8Sys(name);
    PocoAutoPtr<Poco::XML::Element> element(m_Document->createElement(u8Name));
    Poco::XML::Node* appended = m_Element->appendChild(element.Get());
    if (appended == nullptr)
        BASTRA_THROW(inconsistency, name);
    return Node(m_Document, appended);
}

void Node::Enumerate(std::vector<Node>& children, const std::wstring& name) const
{
    children.clear();
    {
        // The caller must release the list that childNodes returns, hence the scoped pointer. Its
        // length also counts text and comments, so the space reserved is an upper bound on the
        // matches.
        PocoAutoPtr<Poco::XML::NodeList> list(m_Element->childNodes());
        if (!list.IsNull())
            children.reserve(list->length());
    }
    const std::string u8Name = name.empty() ? std::string() : ToU8Sys(name);
    for (Poco::XML::Node* child = FindChild(m_Element, u8Name); child != nullptr;
         child = FindChild(m_Element, u8Name, child))
        children.push_back(Node(m_Document, child));
}

bool Node::HasAttribute(const std::wstring& name) const
{
    if (name.empty())
        BASTRA_THROW(wrongParam);
    const auto* element = static_cast<const Poco::XML::Element*>(m_Element);
    return element->hasAttributes() && element->getAttributeNode(ToU8Sys(name)) != nullptr;
}

void Node::EnumerateAttributes(std::vector<std::wstring>& names) const
{
    names.clear();
    if (!m_Element->hasAttributes())
        return;
    PocoAutoPtr<Poco::XML::NamedNodeMap> attributes(m_Element->attributes());
    names.resize(attributes->length());
    for (unsigned long i = 0; i < names.size(); ++i) {
        const Poco::XML::Node* attribute = attributes->item(i);
        if (attribute == nullptr)
            BASTRA_THROW(inconsistency);
        names[i] = ToWide(attribute->nodeName());
    }
}

void Node::AddAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name.empty())
        BASTRA_THROW(wrongParam);
    if (!IsQualifiedName(name))
        BASTRA_THROW(wrongParam, name);
    // setAttribute would silently overwrite the value of an existing attribute, so presence is
    // checked first.
    if (HasAttribute(name))
        BASTRA_THROW(itemAlreadyExists, name);
    const std::string u8Name = ToU8Sys(name);
    const std::string u8Value = ToU8Sys(value);
    static_cast<Poco::XML::Element*>(m_Element)->setAttribute(u8Name, u8Value);
}

void Node::RemoveAttribute(const std::wstring& name)
{
    if (name.empty())
        BASTRA_THROW(wrongParam);
    // The DOM's removeAttribute does nothing for an unknown name; this check turns that case into
    // an error.
    if (!HasAttribute(name))
        BASTRA_THROW(itemNotFound, name);
    const std::string u8Name = ToU8Sys(name);
    static_cast<Poco::XML::Element*>(m_Element)->removeAttribute(u8Name);
}

std::wstring Node::GetAttributeValue(const std::wstring& name) const
{
    if (name.empty())
        BASTRA_THROW(wrongParam);
    const auto* element = static_cast<const Poco::XML::Element*>(m_Element);
    const Poco::XML::Attr* attribute =
        element->hasAttributes() ? element->getAttributeNode(ToU8Sys(name)) : nullptr;
    // Null means that there is no such attribute. One that is present with an empty value passes
    // and returns an empty string, so callers can tell the two apart.
    if (attribute == nullptr)
        BASTRA_THROW(itemNotFound, name);
    return ToWide(attribute->getValue());
}

void Node::SetAttributeValue(const std::wstring& name, const std::wstring& value)
{
    if (name.empty())
        BASTRA_THROW(wrongParam);
    auto* element = static_cast<Poco::XML::Element*>(m_Element);
    // The value is changed on the attribute node itself, because setAttribute would create an
    // attribute that is missing.
    Poco::XML::Attr* attribute =
        element->hasAttributes() ? element->getAttributeNode(ToU8Sys(name)) : nullptr;
    if (attribute == nullptr)
        BASTRA_THROW(itemNotFound, name);
    const std::string u8Value = ToU8Sys(value);
    attribute->setValue(u8Value);
}

} // namespace XML
} // namespace Bastra
} // namespace Vantrelle
