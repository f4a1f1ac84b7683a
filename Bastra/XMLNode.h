// A handle on one element of an XML document. It holds a reference on the
// document, so it stays usable after every XML::Doc on that document is gone.
//
// Names are matched as exact UTF-8 bytes against the qualified name (prefix
// included, case-sensitive). Only elements and text nodes count: comments,
// processing instructions and CDATA sections are passed over. The value of an
// element is the value of its first text child.
#pragma once

#include <string>
#include <vector>

#include <Poco/DOM/Document.h>
#include <Poco/DOM/Node.h>

#include "XMLDoc.h"
#include "XMLPocoAutoPtr.h"

namespace Vantrelle {
namespace Bastra {
namespace XML {

class Node
{
public:
    // A handle on an element of that document; wrongParam (data: document
    // missing, element missing) unless both are given and the node is an
    // element of that document.
    Node(PocoAutoPtr<Poco::XML::Document> document, Poco::XML::Node* element);

    Node(const Node& other) = default;
    // Copies the element pointer; the document reference is taken over
    // only from another handle (self-assignment changes nothing).
    Node& operator=(const Node& other) = default;
    virtual ~Node() = default;

    // True when both handles designate the same element.
    bool operator==(const Node& other) const { return m_Element == other.m_Element; }
    bool operator!=(const Node& other) const { return !(*this == other); }

    std::wstring GetName() const;

    // The value of the first text child; empty when there is none.
    std::wstring GetValue() const;
    // Sets the first text child's value, or appends a text child when there
    // is none. Later text children stay as they are.
    void SetValue(const std::wstring& value);

    Doc GetDoc() const;

    // Child elements. An empty name is wrongParam, except for Enumerate, where
    // it selects every child element.
    bool Has(const std::wstring& name) const;
    // The first child element of that name; itemNotFound (data: the name)
    // when there is none.
    Node Get(const std::wstring& name) const;
    // Appends a new child element, even when one of that name exists. The
    // name must be an XML name (wrongParam otherwise).
    Node Add(const std::wstring& name);
    // Replaces the content of children with the matching child elements, in
    // document order.
    void Enumerate(std::vector<Node>& children, const std::wstring& name) const;

    // Attributes. An empty name is wrongParam.
    bool HasAttribute(const std::wstring& name) const;
    // Replaces the content of names with the attribute names, in the order
    // of the element's attribute map.
    void EnumerateAttributes(std::vector<std::wstring>& names) const;
    // itemAlreadyExists (data: the name) when the attribute exists; the name
    // must be an XML name (wrongParam otherwise).
    void AddAttribute(const std::wstring& name, const std::wstring& value);
    // These three raise itemNotFound (data: the name) when the attribute is
    // missing.
    void RemoveAttribute(const std::wstring& name);
    std::wstring GetAttributeValue(const std::wstring& name) const;
    void SetAttributeValue(const std::wstring& name, const std::wstring& value);

private:
    PocoAutoPtr<Poco::XML::Document> m_Document;
    Poco::XML::Node* m_Element;
};

} // namespace XML
} // namespace Bastra
} // namespace Vantrelle
