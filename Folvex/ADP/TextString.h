// A PDF text string held decoded as UTF-16.
#pragma once

#include <string>

#include "Folvex/ADP/StringBase.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class TextString : public StringBase
{
public:
    TextString();
    // A direct COS string decoded strictly: damaged UTF-16 is ERR_PDF_SYNTAX.
    TextString(Document& document, const COS::ConstObjectPtr& object);
    ~TextString() override;

    // Replaces the text with the decoded value of a string or of a reference
    // to one. Not strict: a value that is not a string, or a reference to an
    // object that does not exist, gives false and keeps the text; damaged
    // UTF-16 gives false and an empty text. Strict: those throw. Any other
    // failure to resolve a reference is thrown in both modes.
    bool Fill(const Document& document, const COS::ConstObjectPtr& object, bool strict);

    // PDFDocEncoding when every unit has a code there, else UTF-16BE with the
    // byte-order mark. A text read from a file in another form (an empty
    // UTF-16 text, UTF-16 of characters PDFDocEncoding has) is written in
    // the form read while it holds what was read.
    COS::ObjectPtr SaveSerialize() const override;
    static Memory::SwapablePtr<TextString> Create(Document& document, const COS::ConstObjectPtr& object, bool check);

    std::u16string value;

private:
    // The bytes read, where the standard form of the text would differ from
    // them; empty otherwise (most texts), so that it costs nothing there.
    std::string formAsRead;

    // The same text, whichever encoding it was read from.
    friend bool operator==(const TextString& left, const TextString& right) { return left.value == right.value; }
    friend bool operator!=(const TextString& left, const TextString& right) { return !(left == right); }
};

typedef Memory::SwapablePtr<TextString> TextStringPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
