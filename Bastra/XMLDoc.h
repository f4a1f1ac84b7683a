// A handle on one XML document: how every option file of the system is
// created, loaded and saved. Copies share the document; an edit made through
// one copy is seen through all of them and through every XML::Node on it.
//
// Names, values and paths are wide text; the document holds UTF-8. Every
// failure of these handles is thrown as a Bastra::Errors list; the XML
// library's own exceptions (Poco::XML::SAXParseException for a malformed text
// or file) reach the caller as they are. Callers that need a list catch them
// as std::exception (XML::ExceptionErrorInfo keeps the parser's message).
#pragma once

#include <string>

#include <Poco/DOM/Document.h>

#include "XMLPocoAutoPtr.h"

namespace Vantrelle {
namespace Bastra {
namespace XML {

class Node;

class Doc
{
public:
    // Selects the constructor that loads a file.
    struct Stub
    {
    };

    // A new document with one empty root element; the root carries xml:lang
    // with the language unless the language is empty. The root name must be
    // an XML name (wrongParam otherwise).
    Doc(const std::wstring& rootName, const std::string& language);
    // A document parsed from the text, as by Load(text).
    explicit Doc(const std::string& text);
    // A document loaded from the file, as by Load(path).
    Doc(const std::wstring& path, Stub);
    // A handle sharing the given document; an empty reference is wrongParam.
    explicit Doc(PocoAutoPtr<Poco::XML::Document> document);

    Doc(const Doc& other) = default;
    Doc& operator=(const Doc& other) = default;
    virtual ~Doc() = default;

    // Parses the text and replaces this handle's document by the result;
    // other handles keep the previous document. On failure the handle keeps
    // its document. Empty text is wrongParam.
    void Load(const std::string& text);
    // Reads the whole file and parses it as Load(text) does; an empty path or
    // nothing at the path is wrongParam (data: the path, whether it is empty).
    void Load(const std::wstring& path);

    // The document as UTF-8 text: declaration, one element per line indented
    // by tabs, LF line ends. The old content of the text is dropped.
    void Save(std::string& text) const;
    // Writes the document into a new file; an existing file or folder at the
    // path is wrongParam (data: the path, whether it is empty).
    void Save(const std::wstring& path) const;
    // Writes the document to the path whether or not a file exists there. An
    // existing file is replaced only once the new content is safely on disk,
    // so a failure leaves it as it was.
    void SaveReplace(const std::wstring& path) const;

    // The document's root element.
    Node GetRootNode() const;

private:
    std::string Serialize() const;

    PocoAutoPtr<Poco::XML::Document> m_Document;
};

} // namespace XML
} // namespace Bastra
} // namespace Vantrelle
