/*
 * Sorts the elements of an array into typed font items and leftovers, and joins the two again on
 * saving. The constructor offers each element to ReadItem, which either fills an Item or returns
 * false, and then a copy of the element is set aside. Items.Settle() ends the reading, and
 * SaveSerialize later asks Items.AsRead() whether the leftovers still belong in the output.
 */
#include "Folvex/ADP/Fonts/Array_VorixSysFonts.h"

#include <boost/make_shared.hpp>

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Fonts/FontRows.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/Serialize.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Array_VorixSysFonts::Array_VorixSysFonts() = default;

Array_VorixSysFonts::Array_VorixSysFonts(Document& document, const COS::ConstObjectPtr& object)
    : ArrayBase(document, object)
{
    const COS::Array& elements = object->arrayItems;
    for (std::size_t i = 0; i < elements.Size(); ++i) {
        // A fresh Item for each element, because ReadItem can fill the font and source before it
        // returns false.
        Item item;
        if (ReadItem(document, *elements[i], item))
            Items.push_back(item);
        else
            otherElements.push_back(boost::make_shared<COS::Object>(*elements[i]));
    }
    // Has to follow the last push_back, so that the complete list is what counts as read when
    // SaveSerialize asks.
    Items.Settle();
}

Array_VorixSysFonts::~Array_VorixSysFonts() = default;

bool Array_VorixSysFonts::ReadItem(Document& document, const COS::Object& element, Item& item)
{
    typedef COS::Object::Type Type;
    if (element.kind != Type::Array || element.arrayItems.Size() != 5)
        return false;
    const COS::Array& fields = element.arrayItems;
    // The size test above makes indexes 0 to 4 valid. Kinds are taken as they stand, without
    // resolving references, so a name or flag given by reference makes no item; only the font must
    // be a reference.
    if (fields[0]->kind != Type::String || fields[0]->valueText.empty() || fields[1]->kind != Type::String ||
        fields[1]->valueText.empty() || fields[2]->kind != Type::Boolean || fields[3]->kind != Type::Reference ||
        fields[4]->kind != Type::Numeric)
        return false;
    // With check set, a reference to a missing object or to a dictionary that is no font gives an
    // empty handle, which only turns this element down.
    item.Font = Dictionary_Font::Create(document, fields[3], true);
    if (item.Font.IsEmpty())
        return false;
    try {
        // The conversion stops quietly at a sequence cut short; only text
        // that converts back to the same bytes is whole.
        const std::string& source = fields[1]->valueText;
        // For example, "ab" followed by a lone first byte of a two-byte sequence would come back
        // as "ab", two bytes against three, and be refused here.
        std::string back;
        Bastra::U8SysToWStr(source, item.Source);
        Bastra::WStrToU8Sys(item.Source, back);
        if (back != source)
            return false;
        // Stands inside the try so that a Bastra::Errors from the number conversion is treated
        // like one from the text.
        item.RefCount = fields[4]->ToInt();
    } catch (const Bastra::Errors& errors) {
        // A damaged item must not cost the catalog its other fonts.
        if (FontRowDetail::IsExhaustion(errors))
            throw;
        return false;
    }
    item.PostScriptName = fields[0]->valueText;
    item.Embedded = fields[2]->ToBoolean();
    return true;
}

COS::ObjectPtr Array_VorixSysFonts::SaveSerialize() const
{
    COS::ObjectPtr out = boost::make_shared<COS::Object>();
    out->MakeArray();
    out->arrayItems.Reserve(Items.size() + otherElements.size());
    for (const Item& item : Items) {
        // ReadItem would refuse an element lacking either of these. An empty Source is not tested:
        // such an item is written, but becomes a leftover when read again.
        if (item.PostScriptName.empty() || item.Font.IsEmpty())
            continue;
        std::string source;
        Bastra::WStrToU8Sys(item.Source, source);
        COS::ObjectPtr element = boost::make_shared<COS::Object>();
        element->MakeArray();
        // The five values must be pushed in the order in which ReadItem indexes them.
        element->arrayItems.Reserve(5);
        element->arrayItems.PushBack(MakeString(item.PostScriptName));
        element->arrayItems.PushBack(MakeString(source));
        element->arrayItems.PushBack(MakeBoolean(item.Embedded));
        element->arrayItems.PushBack(Serialize(item.Font));
        element->arrayItems.PushBack(MakeInteger(static_cast<long long>(item.RefCount)));
        out->arrayItems.PushBack(element);
    }
    // Elements that made no item stand for the items as read.
    if (Items.AsRead())
        for (const COS::ObjectPtr& element : otherElements)
            out->arrayItems.PushBack(boost::make_shared<COS::Object>(*element));
    return out;
}

Memory::SwapablePtr<Array_VorixSysFonts> Array_VorixSysFonts::Create(Document& document,
                                                                     const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Array_VorixSysFonts>(document, object, check);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
