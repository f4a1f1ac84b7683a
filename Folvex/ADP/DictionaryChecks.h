// Tests of one name-valued key of a dictionary (usually /Type), and the
// classification of dictionaries that PDF lets stand for either of two
// classes (an annotation or a form field; a page or a page-tree node).
#pragma once

#include <string>
#include <vector>

#include "Folvex/COS/NameString.h"
#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

// Whether the key of the dictionary (or of a stream's dictionary) holds the
// expected name, byte for byte. An absent key, or a reference there that
// cannot be read, answers allowMissing (with throwOnError and not
// allowMissing an absent key is ERR_PDF_OBJECT_DAMAGED). A value that is
// another name or no name at all answers false, or ERR_PDF_SYNTAX with
// throwOnError, whatever allowMissing says. A null dictionary is
// ERR_WRONG_PARAM whatever the flags say. No error carries data items.
bool CheckDictionaryNameValue(Document& document, const COS::ConstObjectPtr& dictionary, const std::string& key,
                              const std::string& name, bool throwOnError, bool allowMissing);

// The same with a list of accepted names, any of which matches. The
// arguments are checked first, whatever the flags say: a null dictionary, an
// empty key, an empty list or an empty name in it is ERR_WRONG_PARAM with
// three boolean data items (dictionary null, key empty, list empty).
bool CheckDictionaryNameValue(Document& document, const COS::ConstObjectPtr& dictionary,
                              const COS::NameString& key, const std::vector<COS::NameString>& names,
                              bool throwOnError, bool allowMissing);
// A one-name list.
bool CheckDictionaryNameValue(Document& document, const COS::ConstObjectPtr& dictionary,
                              const COS::NameString& key, const COS::NameString& name, bool throwOnError,
                              bool allowMissing);

// The checks above with the key "Type".
bool CheckDictionaryType(Document& document, const COS::ConstObjectPtr& dictionary, const std::string& name,
                         bool throwOnError, bool allowMissing);
bool CheckDictionaryType(Document& document, const COS::ConstObjectPtr& dictionary, const COS::NameString& name,
                         bool throwOnError, bool allowMissing);
bool CheckDictionaryType(Document& document, const COS::ConstObjectPtr& dictionary,
                         const std::vector<COS::NameString>& names, bool throwOnError, bool allowMissing);

enum class DictionaryTypeGroup : int
{
    ANNOTATION_OR_FIELD = 0,
    PAGE_OR_PAGE_TREE_NODE = 1
};

enum class DictionaryType : int
{
    NOT_RECOGNISED = 0,
    ANNOTATION = 1,     // an annotation other than a widget
    FORM_FIELD = 2,     // a widget annotation or a field dictionary
    PAGE_TREE_NODE = 3, // an intermediate node of the page tree
    PAGE = 4            // a leaf of the page tree
};

// Which class of the group the dictionary belongs to; structure outweighs
// /Type, so a "Page" with kids is a node and a "Pages" with contents a page.
//  - annotations: no /Subtype, or the text "Widget", is a form field; any
//    other subtype an annotation;
//  - pages: /Type "Page" is a node when /Kids is a non-empty array, else a
//    page; "Pages" is a page when it has /Contents, else a node, even
//    without /Kids.
//    Without /Type, the key /Types holding the name Pages marks a node when
//    /Kids is present, else nothing. Otherwise, and for a /Type that names
//    neither, the dictionary is told by what it holds, as other readers
//    walk a damaged tree: /Kids makes a node, else /Parent, /Contents,
//    /MediaBox or /Resources a page, else it is not recognised.
// /Type and /Subtype references are followed, throwing what cannot be read.
// A group out of range or a null dictionary is ERR_WRONG_PARAM.
DictionaryType GetDictionaryType(Document& document, COS::ConstObjectPtr dictionary, DictionaryTypeGroup group);

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
