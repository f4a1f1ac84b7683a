#include "XMLDoc.h"

#include <sstream>
#include <utility>

#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/DOMWriter.h>
#include <Poco/DOM/Node.h>
#include <Poco/SAX/SAXException.h>
#include <Poco/XML/XMLWriter.h>

#include "Files.h"
#include "StringKinds.h"
#include "XMLChecks.h"
#include "XMLNode.h"

namespace Vantrelle {
namespace Bastra {
namespace XML {

namespace {

// The language goes into an attribute value, so the characters that would end
// the value or start markup are escaped, and white space that the parser
// would turn into spaces is kept as character references.
void AppendAttributeValue(std::string& text, const std::string& value)
{
    for (const char c : value) {
        switch (c) {
        case '&': text += "&amp;"; break;
        case '<': text += "&lt;"; break;
        case '"': text += "&quot;"; break;
        case '\t': text += "&#x9;"; break;
        case '\n': text += "&#xA;"; break;
        case '\r': text += "&#xD;"; break;
        default: text += c; break;
        }
    }
}

// Parses the text into a new document. The parser's exceptions reach the
// caller as they are.
PocoAutoPtr<Poco::XML::Document> Parse(const std::string& text)
{
    // A first pass without a tree refuses what the tree could not survive.
    CheckParsable(text);
    Poco::XML::DOMParser parser;
    PocoAutoPtr<Poco::XML::Document> document(parser.parseString(text));
    if (document.IsNull())
        BASTRA_THROW(wrongFormat);
    return document;
}

} // namespace

Doc::Doc(const std::wstring& rootName, const std::string& language)
{
    if (rootName.empty())
        BASTRA_THROW(wrongParam);
    // Checked here so that a name cannot smuggle markup into the text below.
    if (!IsQualifiedName(rootName))
        BASTRA_THROW(wrongParam, rootName);

    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<";
    text += ToU8Sys(rootName);
    if (!language.empty()) {
        text += " xml:lang=\"";
        AppendAttributeValue(text, language);
        text += '"';
    }
    text += "/>\n";
    Load(text);
}

Doc::Doc(const std::string& text)
{
    Load(text);
}

Doc::Doc(const std::wstring& path, Stub)
{
    Load(path);
}

Doc::Doc(PocoAutoPtr<Poco::XML::Document> document) : m_Document(document)
{
    if (m_Document.IsNull())
        BASTRA_THROW(wrongParam);
}

void Doc::Load(const std::string& text)
{
    if (text.empty())
        BASTRA_THROW(wrongParam);
    m_Document = Parse(text);
}

void Doc::Load(const std::wstring& path)
{
    if (path.empty() || !FileDirExists(path))
        BASTRA_THROW(wrongParam, path, path.empty());
    // An empty file is left to the parser, which refuses it.
    const std::string content = FileReadContent(path);
    m_Document = Parse(content);
}

std::string Doc::Serialize() const
{
    if (m_Document.IsNull())
        BASTRA_THROW(inconsistency);

    Poco::XML::DOMWriter writer;
    writer.setNewLine(Poco::XML::XMLWriter::NEWLINE_LF);
    writer.setOptions(Poco::XML::XMLWriter::WRITE_XML_DECLARATION |
                      Poco::XML::XMLWriter::PRETTY_PRINT);
    std::ostringstream stream;
    writer.writeNode(stream, m_Document.Get());
    std::string text = std::move(stream).str();

    // The writer escapes a carriage return in attribute values but writes it
    // raw in text, where the parser turns it into a line feed. The parser
    // normalises every other place, and the writer ends lines with LF only, so
    // any raw CR here is from a text value: keep it as a reference.
    if (text.find('\r') != std::string::npos) {
        std::string escaped;
        escaped.reserve(text.size() + 16);
        for (const char c : text) {
            if (c == '\r')
                escaped += "&#xD;";
            else
                escaped += c;
        }
        text.swap(escaped);
    }

    // The DOM takes any name and prefix as given (and text characters XML
    // cannot hold); never hand out text that would not load again. That is
    // a refusal of this interface, not a parse of the caller's input, so it
    // is an error list with the parser's message.
    try {
        CheckParsable(text);
    } catch (const Poco::XML::SAXParseException& notParsable) {
        BASTRA_THROW(wrongFormat, notParsable.message());
    }
    return text;
}

void Doc::Save(std::string& text) const
{
    text.clear();
    text = Serialize();
}

void Doc::Save(const std::wstring& path) const
{
    if (path.empty() || FileDirExists(path))
        BASTRA_THROW(wrongParam, path, path.empty());
    const std::string content = Serialize();
    FileWriteContent(path, content);
}

void Doc::SaveReplace(const std::wstring& path) const
{
    if (path.empty() || IsDir(path))
        BASTRA_THROW(wrongParam, path, path.empty());
    const std::string content = Serialize();
    FileReplaceContent(path, content);
}

Node Doc::GetRootNode() const
{
    const Poco::XML::Document* document = m_Document.operator->();
    for (Poco::XML::Node* child = document->firstChild(); child != nullptr;
         child = child->nextSibling()) {
        if (child->nodeType() == Poco::XML::Node::ELEMENT_NODE)
            return Node(m_Document, child);
    }
    BASTRA_THROW(wrongFormat);
}

} // namespace XML
} // namespace Bastra
} // namespace Vantrelle
