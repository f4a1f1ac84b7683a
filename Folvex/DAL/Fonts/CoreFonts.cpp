/*
 * Creates PDF font objects and keeps them registered in the document catalog. Standard fonts sit
 * in one slot per value in `vorixStdFonts` and are made on first request, while fonts loaded from
 * a path get an entry with a reference count in `vorixSysFonts`. The count functions find that
 * entry by object identity and report -1 for a font that has none. Changes to catalog data follow
 * one order: pin the catalog, mark the holder as modified, then write, because marking may reload
 * the object. Deleting a font removes its entries and slots before the object itself goes.
 */
#include "Folvex/DAL/Fonts/CoreFonts.h"

#include <algorithm>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/FontProgram.h"
#include "Folvex/DAL/Fonts/FreeType.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The map's slot of each standard font, in value order.
typedef ADP::AssignedValue<ADP::Dictionary_FontPtr> ADP::Dictionary_VorixStdFonts::*StdFontMember;
// Indexed directly by the StandardFont value, so the order must match the enumeration and callers
// check the range from TimesRoman to ZapfDingbats before they index.
const StdFontMember l_StdFontSlots[] = {
    &ADP::Dictionary_VorixStdFonts::TimesRoman,           &ADP::Dictionary_VorixStdFonts::TimesBold,
    &ADP::Dictionary_VorixStdFonts::TimesItalic,          &ADP::Dictionary_VorixStdFonts::TimesBoldItalic,
    &ADP::Dictionary_VorixStdFonts::Helvetica,            &ADP::Dictionary_VorixStdFonts::HelveticaBold,
    &ADP::Dictionary_VorixStdFonts::HelveticaOblique,     &ADP::Dictionary_VorixStdFonts::HelveticaBoldOblique,
    &ADP::Dictionary_VorixStdFonts::Courier,              &ADP::Dictionary_VorixStdFonts::CourierBold,
    &ADP::Dictionary_VorixStdFonts::CourierOblique,       &ADP::Dictionary_VorixStdFonts::CourierBoldOblique,
    &ADP::Dictionary_VorixStdFonts::Symbol,               &ADP::Dictionary_VorixStdFonts::ZapfDingbats};

// Compares the objects referred to, not their contents: two equal fonts stored as separate objects
// are different here.
bool SameObject(const ADP::Memory::SwapablePtrBase& a, const ADP::Memory::SwapablePtrBase& b)
{
    return a.GetRef() == b.GetRef();
}

// Announces a change of a member the catalog holds: the member itself when
// it is an indirect object, else the catalog around it.
template <class T>
void MarkHolder(const ADP::Dictionary_CatalogPtr& catalog, const ADP::Memory::SwapablePtr<T>& member)
{
    if (!MarkModified(member))
        MarkModified(catalog);
}

// The first item of the font, or null; see the count functions.
ADP::Array_VorixSysFonts::Item* FindSysFontItem(Core& core, const ADP::Dictionary_FontPtr& font,
                                                ADP::Array_VorixSysFontsPtr& array)
{
    if (font.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Entries are matched by object identity, so a font that is not an indirect object is treated
    // as having no entry.
    if (!font.IsIndirect() || core.m_Catalog.IsEmpty())
        return nullptr;
    // Handed back through the parameter because the returned item points into this array; the
    // caller keeps the handle while using the item, and adding or erasing items invalidates the
    // pointer.
    array = core.m_Catalog->vorixSysFonts;
    if (array.IsEmpty())
        return nullptr;
    for (ADP::Array_VorixSysFonts::Item& item : array->Items)
        if (SameObject(item.Font, font))
            return &item;
    return nullptr;
}

// Applies change to the stored count and returns the new value, or -1 when the font has no entry.
template <class Change>
std::int64_t ChangeSysFontRefCount(Core& core, const ADP::Dictionary_FontPtr& font, Change change)
{
    ADP::Array_VorixSysFontsPtr array;
    const ADP::Memory::AutoLockPtr catalogPin(core.m_Catalog);
    // Looked up before marking, so that a font without an entry leaves the document unmodified.
    if (!FindSysFontItem(core, font, array))
        return -1;
    MarkHolder(core.m_Catalog, array);
    // Found again: the mark may have reloaded the array.
    ADP::Array_VorixSysFonts::Item* item = FindSysFontItem(core, font, array);
    item->RefCount = change(item->RefCount);
    return item->RefCount;
}

} // namespace

ADP::Dictionary_FontPtr Core::CreateStdFontADP(StandardFont value, bool temporary)
{
    ADP::Dictionary_FontPtr font(new ADP::Dictionary_Font());
    font->Subtype = ADP::Dictionary_Font::Subtype::Type1;
    const StdFontSpec spec = GetStdFontSpecByType(value);
    // An empty name in the spec means that the value is no known standard font.
    if (std::get<1>(spec).empty())
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(value));
    font->BaseFont = std::get<1>(spec);
    font->Encoding_Name = std::get<3>(spec);
    // A temporary font stays out of the document; otherwise it becomes an object of its own that
    // the catalog can refer to.
    if (!temporary)
        m_Document.AddNewObject(font);
    return font;
}

ADP::Dictionary_FontPtr Core::CreateStdFontADP(const std::string& shortName, bool temporary)
{
    // Resolves the short name to its value and leaves the building to the other overload; an
    // unknown name is ERR_PDF_STRUCTURE here, not ERR_WRONG_PARAM.
    const StdFontSpec spec = GetStdFontSpecByShortName(shortName);
    if (std::get<1>(spec).empty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE, shortName);
    return CreateStdFontADP(std::get<0>(spec), temporary);
}

ADP::Dictionary_FontPtr Core::TemporaryStdFontADP(StandardFont value)
{
    if (value < StandardFont_TimesRoman || value > StandardFont_ZapfDingbats)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(value));
    // A reference into the cache, so the assignment below fills the slot and later calls for the
    // same value return the same font.
    ADP::Dictionary_FontPtr& font = m_TemporaryStdFonts[value];
    if (font.IsEmpty())
        font = CreateStdFontADP(value, true);
    return font;
}

ADP::Dictionary_FontPtr Core::AddStdFontResADP(StandardFont value)
{
    const ADP::Memory::AutoLockPtr catalogPin(m_Catalog);
    if (m_Catalog->vorixStdFonts.IsEmpty()) {
        MarkModified(m_Catalog);
        m_Catalog->vorixStdFonts = ADP::Dictionary_VorixStdFontsPtr(new ADP::Dictionary_VorixStdFonts());
    }
    if (value < StandardFont_TimesRoman || value > StandardFont_ZapfDingbats)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Dictionary_VorixStdFontsPtr map = m_Catalog->vorixStdFonts;
    const StdFontMember slot = l_StdFontSlots[value];
    // A filled slot is returned as it is, so repeated calls neither add a second font nor mark the
    // map.
    if (!((*map).*slot).IsEmpty())
        return (*map).*slot;
    const ADP::Dictionary_FontPtr font = CreateStdFontADP(value, false);
    // A filled slot changes the map, which must be written again.
    MarkHolder(m_Catalog, map);
    (*map).*slot = font;
    return font;
}

ADP::Dictionary_FontPtr Core::AddFontResADP(const std::wstring& path, bool embed)
{
    const FreeType::Library::ConstPtr library(new FreeType::Library());
    FreeType::Face face(library, path);
    std::string program;
    // The file's bytes are needed only for embedding; an empty file leaves program empty.
    if (embed) {
        const IO::File file(path, false, true);
        const std::int64_t length = file.GetLength();
        if (length > 0)
            file.GetChars(0, static_cast<size_t>(length), program);
    }
    const NewFont made = MakeFontFromFace(face, embed ? &program : nullptr, path);
    if (!made.fontFile.IsEmpty())
        m_Document.AddNewObject(made.fontFile);
    m_Document.AddNewObject(made.descriptor);
    m_Document.AddNewObject(made.font);

    const ADP::Memory::AutoLockPtr catalogPin(m_Catalog);
    if (m_Catalog->vorixSysFonts.IsEmpty()) {
        MarkModified(m_Catalog);
        m_Catalog->vorixSysFonts = ADP::Array_VorixSysFontsPtr(new ADP::Array_VorixSysFonts());
    } else {
        // Marked before the push_back below, since marking may reload the array. The array is
        // reached through the catalog again afterwards for the same reason.
        MarkHolder(m_Catalog, m_Catalog->vorixSysFonts);
    }
    ADP::Array_VorixSysFonts::Item item;
    item.PostScriptName = made.font->BaseFont;
    item.Source = path;
    item.Embedded = embed;
    item.Font = made.font;
    // The count starts at 0, so a user of the font has to call IncSysFontRefCount. Each call adds
    // a new font and entry, even for a path added before.
    item.RefCount = 0;
    m_Catalog->vorixSysFonts->Items.push_back(item);
    return made.font;
}

// Unlike the overload for a path, this adds no `vorixSysFonts` entry, so GetSysFontRefCount gives
// -1 for the font.
ADP::Dictionary_FontPtr Core::AddFontResADP(const std::uint8_t* data, size_t size, bool embed)
{
    if (!data || size == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, data == nullptr, static_cast<std::uint64_t>(size));
    const FreeType::Library::ConstPtr library(new FreeType::Library());
    FreeType::Face face(library, reinterpret_cast<const char*>(data), size);
    const std::string program = embed ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    const NewFont made = MakeFontFromFace(face, embed ? &program : nullptr, std::wstring());
    if (!made.fontFile.IsEmpty())
        m_Document.AddNewObject(made.fontFile);
    m_Document.AddNewObject(made.descriptor);
    m_Document.AddNewObject(made.font);
    return made.font;
}

// The handle is taken by value: clearing a slot below cannot empty it, even if the caller passed
// the reference StdFontSlot returned.
void Core::DelFontResADP(ADP::Dictionary_FontPtr font)
{
    if (font.IsEmpty() || !font.IsIndirect())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Memory::AutoLockPtr catalogPin(m_Catalog);
    const ADP::Array_VorixSysFontsPtr array = m_Catalog->vorixSysFonts;
    if (!array.IsEmpty()) {
        std::vector<ADP::Array_VorixSysFonts::Item>& items = array->Items;
        const auto refersToFont = [&font](const ADP::Array_VorixSysFonts::Item& item) {
            return SameObject(item.Font, font);
        };
        // Checked first so that an array without this font is not marked as modified.
        if (std::any_of(items.begin(), items.end(), refersToFont)) {
            MarkHolder(m_Catalog, array);
            // Items is fetched anew because the mark may have reloaded the array, which would
            // leave the earlier reference stale.
            std::vector<ADP::Array_VorixSysFonts::Item>& marked = array->Items;
            marked.erase(std::remove_if(marked.begin(), marked.end(), refersToFont), marked.end());
        }
    }
    // A deleted standard font must not be handed out again: its slot goes.
    const ADP::Dictionary_VorixStdFontsPtr map = m_Catalog->vorixStdFonts;
    if (!map.IsEmpty())
        for (const StdFontMember slot : l_StdFontSlots)
            if (SameObject((*map).*slot, font)) {
                MarkHolder(m_Catalog, map);
                ((*map).*slot) = ADP::Dictionary_FontPtr();
            }
    // Comes last, when the entries and slots no longer refer to the font.
    m_Document.DeleteObject(font);
}

// Returns a reference into record, valid only as long as record is; an unfilled slot gives an
// empty handle, and nothing is created.
const ADP::Dictionary_FontPtr& StdFontSlot(const ADP::Dictionary_VorixStdFonts& record, StandardFont value)
{
    if (value < StandardFont_TimesRoman || value > StandardFont_ZapfDingbats)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return record.*l_StdFontSlots[value];
}

std::int64_t GetSysFontRefCount(Core& core, ADP::Dictionary_FontPtr font)
{
    ADP::Array_VorixSysFontsPtr array;
    const ADP::Memory::AutoLockPtr catalogPin(core.m_Catalog);
    const ADP::Array_VorixSysFonts::Item* item = FindSysFontItem(core, font, array);
    if (!item)
        return -1;
    // A negative stored count reads as 0, which keeps -1 free to mean that there is no entry.
    return std::max<std::int64_t>(item->RefCount, 0);
}

std::int64_t IncSysFontRefCount(Core& core, ADP::Dictionary_FontPtr font)
{
    // A count read from a file may already be the largest there is: it
    // stays there instead of overflowing.
    return ChangeSysFontRefCount(core, font, [](std::int64_t count) {
        // A negative count is taken as 0 before adding: -3 becomes 1, 0 becomes 1 and 4 becomes 5.
        return count < 0 ? std::int64_t(1) : count == INT64_MAX ? count : count + 1;
    });
}

std::int64_t DecSysFontRefCount(Core& core, ADP::Dictionary_FontPtr font)
{
    // Stops at 0: 3 becomes 2, while 0 and -7 both give 0. Reaching 0 removes neither the entry
    // nor the font; that takes DelFontResADP.
    return ChangeSysFontRefCount(core, font,
                                 [](std::int64_t count) { return count <= 0 ? std::int64_t(0) : count - 1; });
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
