// Single resources taken from another open document: a font (recorded in the
// catalog's system-font record under the source's identity, so that the
// same font of the same source is copied once) and an image; and whether
// any page carries a form-field widget.
//
// Both copies are deep copies through the typed store, with a stop list
// that keeps the source's catalog and information dictionary (and what
// hangs off them) out of this document.
#include <cstdio>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/CatalogAccess.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Memory::SwapablePtr<ADP::Memory::Swapable> AnyPtr;
typedef std::vector<AnyPtr> Handles;

// The source's catalog and information dictionary, which no copy takes.
Handles StopList(const Core& source)
{
    Handles stop;
    if (!source.m_Catalog.IsEmpty())
        stop.push_back(AnyPtr(source.m_Catalog));
    if (!source.m_Info.IsEmpty())
        stop.push_back(AnyPtr(source.m_Info));
    return stop;
}

template <class T>
void StopIfIndirect(const ADP::Memory::SwapablePtr<T>& handle, Handles& stop)
{
    if (!handle.IsEmpty() && handle.IsIndirect())
        stop.push_back(AnyPtr(handle));
}

// The one copy TransferObjs made of handle, typed.
template <class T>
ADP::Memory::SwapablePtr<T> CopyOne(Core& target, const Core& source, const Handles& stop, const AnyPtr& handle)
{
    std::vector<ADP::Memory::ObjRepPtr> copies;
    target.m_Document.TransferObjs(source.m_Document, stop, Handles{handle}, copies, nullptr);
    if (copies.size() != 1)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const ADP::Memory::SwapablePtr<T> copy(copies.front());
    if (copy.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return copy;
}

// Whether a direct colour space refers to other objects, which a copy by
// value would leave behind in the source.
bool RefersToObjects(const ADP::ColorSpace& space)
{
    return !space.ICCBasedParams.Profile.IsEmpty() || !space.IndexedParams.Base.IsEmpty() ||
           !space.IndexedParams.Lookup_Stream.IsEmpty() || !space.PatternParams.Base.IsEmpty() ||
           !space.SeparationParams.AlternateSpace.IsEmpty() || !space.SeparationParams.TintTransform.IsEmpty() ||
           !space.DeviceNParams.AlternateSpace.IsEmpty() || !space.DeviceNParams.TintTransform.IsEmpty() ||
           !space.DeviceNParams.Attributes.IsEmpty() || space.OtherObject != nullptr;
}

} // namespace

std::wstring Document::SourceDocumentKey(const std::string& first, const std::string& second)
{
    std::string key = "{";
    const auto digits = [&key](const std::string& id) {
        char byte[16];
        for (const char c : id) {
            std::snprintf(byte, sizeof byte, "%08x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            key += byte;
        }
    };
    digits(first);
    key += "}{";
    digits(second);
    key += "}";
    return std::wstring(key.begin(), key.end());
}

Font::Ptr Document::CopyFontFrom(const Document& source, const Font& font)
{
    if (font.m_Font.IsEmpty())
        return boost::make_shared<Font>(m_Core, font.m_StdFont);
    const Core& from = *source.m_Core;
    std::string first, second;
    from.m_Document.GetID(first, second);
    const std::wstring key = SourceDocumentKey(first, second);
    const ADP::Dictionary_CatalogPtr& catalog = CheckedCatalog(*m_Core);

    // Only a real identity tells two sources apart: documents without
    // identifiers all share the empty key, so a font recorded under it may
    // come from any of them and is never taken for this one.
    if (!first.empty() || !second.empty()) {
        const std::string baseFont = font.m_Font->BaseFont;
        const bool embedded = font.IsEmbedded();
        const ADP::Array_VorixSysFontsPtr record = catalog->vorixSysFonts;
        if (!record.IsEmpty())
            for (const ADP::Array_VorixSysFonts::Item& item : record->Items)
                if (!item.Font.IsEmpty() && item.PostScriptName == baseFont && item.Source == key &&
                    item.Embedded == embedded)
                    return boost::make_shared<Font>(m_Core, item.Font);
    }

    const ADP::Dictionary_FontPtr copy =
        CopyOne<ADP::Dictionary_Font>(*m_Core, from, StopList(from), AnyPtr(font.m_Font));
    ADP::Array_VorixSysFonts::Item item;
    item.PostScriptName = copy->BaseFont;
    item.Source = key;
    item.Embedded = m_Core->m_Fonts.CacheFont(copy)->IsEmbedded();
    item.Font = copy;
    item.RefCount = 0;

    const ADP::Memory::AutoLockPtr catalogPin(catalog);
    if (catalog->vorixSysFonts.IsEmpty()) {
        MarkModified(catalog);
        catalog->vorixSysFonts = ADP::Array_VorixSysFontsPtr(new ADP::Array_VorixSysFonts());
    } else if (!MarkModified(catalog->vorixSysFonts)) {
        MarkModified(catalog);
    }
    catalog->vorixSysFonts->Items.push_back(item);
    return boost::make_shared<Font>(m_Core, copy);
}

Image::Ptr Document::CopyImageFrom(const Document& source, const Image& image)
{
    const Core& from = *source.m_Core;
    Handles stop = StopList(from);
    if (!image.m_XObject.IsEmpty()) {
        {
            const ADP::Memory::AutoLockPtr pin(image.m_XObject);
            const ADP::Stream_XObject_Image& xObject = *image.m_XObject;
            StopIfIndirect(xObject.Alternates, stop);
            StopIfIndirect(xObject.StructParent, stop);
            StopIfIndirect(xObject.OPI, stop);
            StopIfIndirect(xObject.Metadata, stop);
        }
        const ADP::Stream_XObject_ImagePtr copy =
            CopyOne<ADP::Stream_XObject_Image>(*m_Core, from, stop, AnyPtr(image.m_XObject));
        return boost::make_shared<Image>(m_Core, copy);
    }

    const ADP::ColorSpacePtr space = image.IsMask() ? ADP::ColorSpacePtr() : image.GetColorSpaceADP();
    if (space.IsEmpty() || (!space.IsIndirect() && !RefersToObjects(*space)))
        return boost::make_shared<Image>(m_Core, image);
    const ADP::ColorSpacePtr copy = CopyOne<ADP::ColorSpace>(*m_Core, from, stop, AnyPtr(space));
    return boost::make_shared<Image>(m_Core, image.GetWidth(), image.GetHeight(), copy, image.GetBPCADP(),
                                     image.GetIntent(), image.IsMask(), image.GetDecode(), image.Interpolate(),
                                     image.GetInlineSamples());
}

bool Document::HasForm() const
{
    const std::uint32_t count = GetPagesNum();
    for (std::uint32_t index = 0; index < count; ++index) {
        const ADP::Dictionary_PagePtr page = m_Core->m_Pages[index];
        if (page.IsEmpty())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        if (!m_Core->EnumWidgets(page).empty())
            return true;
    }
    return false;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
