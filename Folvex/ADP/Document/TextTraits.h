// How the text members of the document classes are read and written: text
// strings held decoded, ASCII text, and entries whose empty value means "not
// there". Used as the traits of Plain rows (FieldDescriptors.h).
#pragma once

#include <string>

#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/ADP/FieldValueTraits.h"
#include "Folvex/COS/TextString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// A PDF text string held as UTF-16. Bytes that do not decode are turned
// down, so the row keeps the entry as it was found instead of losing it.
struct TextStringTraits
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, std::u16string& out, bool strict)
    {
        std::string bytes;
        if (!GetString(document, value, bytes, strict))
            return false;
        std::u16string text;
        if (!COS::TextStringDecode(bytes, text, strict))
            return false;
        out.swap(text);
        return true;
    }
    static COS::ObjectPtr Make(const std::u16string& text) { return MakeString(COS::TextStringEncode(text)); }
    // Whether the text read is in the form Make writes; a text read in
    // another (UTF-16 of characters PDFDocEncoding has, a language mark, an
    // empty UTF-16 text) is kept as read and so written back in that form
    // while the member holds what was read.
    static bool InWrittenForm(Document& document, const COS::ConstObjectPtr& value, const std::u16string& text)
    {
        std::string bytes;
        return GetString(document, value, bytes, false) && COS::TextStringEncode(text) == bytes;
    }
};

// A string of 7-bit characters; a byte of 0x80 or above is refused (an
// error when strict).
struct ASCIITextTraits
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, ASCIIString& out, bool strict)
    {
        return GetString(document, value, out, strict);
    }
    static COS::ObjectPtr Make(const ASCIIString& text) { return MakeString(text); }
};

// Traits whose empty value stands for an absent entry: an empty value read
// from a file is turned down (the row keeps the entry untouched and writes
// it back), and an empty member writes nothing.
template <class Traits>
struct NonEmpty
{
    template <class M>
    static bool Get(Document& document, const COS::ConstObjectPtr& value, M& out, bool strict)
    {
        M read;
        if (!Traits::Get(document, value, read, strict) || read.empty())
            return false;
        out.swap(read);
        return true;
    }
    template <class M>
    static COS::ObjectPtr Make(const M& value)
    {
        return value.empty() ? COS::ObjectPtr() : Traits::Make(value);
    }
    template <class M, class T = Traits>
    static auto InWrittenForm(Document& document, const COS::ConstObjectPtr& value, const M& read)
        -> decltype(T::InWrittenForm(document, value, read))
    {
        return T::InWrittenForm(document, value, read);
    }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
