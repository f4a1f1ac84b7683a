// The catalog's record of the fonts the library made from system font files
// or copied from other documents (catalog key VorixSysFonts): one item per
// font, telling where it came from and how many uses of it the document
// counts. The document access layer reuses an item whose name and embedding
// flag match a request.
//
// An item records the source as given, which for a font file is its
// absolute path (possibly inside the user's home folder); that path ends up
// in the PDF files written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/ADP/ArrayBase.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Array_VorixSysFonts : public ArrayBase
{
public:
    // One element of the array: [(name) (source) embedded fontReference useCount].
    class Item
    {
    public:
        Item() = default;
        // Copies every field; the copy shares the font handle.
        Item(const Item& other) = default;
        Item& operator=(const Item& other) = default;

        // The PostScript name of the font program, or the base font name of
        // a copied font: raw bytes.
        std::string PostScriptName;
        // The path of the font file, or an identifier of the document the
        // font was copied from.
        std::wstring Source;
        bool Embedded = false;
        Dictionary_FontPtr Font;
        std::int64_t RefCount = 0;

        // The same fields, and the same font object.
        friend bool operator==(const Item& left, const Item& right)
        {
            return left.PostScriptName == right.PostScriptName && left.Source == right.Source &&
                   left.Embedded == right.Embedded && left.Font.IsSameObject(right.Font) &&
                   left.RefCount == right.RefCount;
        }
        friend bool operator!=(const Item& left, const Item& right) { return !(left == right); }
    };

    Array_VorixSysFonts();
    // A direct array (else ERR_WRONG_PARAM). An element becomes an item when
    // it is a direct array of five elements: a non-empty string, a
    // non-empty string of UTF-8 text, a boolean, a reference to a dictionary
    // whose /Type is Font, and a number (its integer part is the count). Any
    // other element, one whose text is no valid UTF-8 among them, is kept as
    // it was read and written back after the items while they hold what was
    // read.
    Array_VorixSysFonts(Document& document, const COS::ConstObjectPtr& object);
    ~Array_VorixSysFonts() override;

    // The items in order, each as a five-element array, leaving out items
    // without name or font; then the elements kept, unless a caller
    // changed the items. A Source that has no
    // UTF-8 form fails as the conversion does.
    COS::ObjectPtr SaveSerialize() const override;
    // A direct array, or with check a reference to one.
    static Memory::SwapablePtr<Array_VorixSysFonts> Create(Document& document, const COS::ConstObjectPtr& object,
                                                           bool check);

    AssignedValue<std::vector<Item>> Items;

private:
    // Whether element makes an item; fills it when it does.
    static bool ReadItem(Document& document, const COS::Object& element, Item& item);

    std::vector<COS::ObjectPtr> otherElements;
};

typedef Memory::SwapablePtr<Array_VorixSysFonts> Array_VorixSysFontsPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
