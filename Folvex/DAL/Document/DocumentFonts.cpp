// The fonts of a document: the ones its pages use and the ones it recorded
// in its catalog, the fonts installed on the system, and adding and deleting
// fonts. The document core builds the font dictionaries and keeps the two
// catalog records (VorixStdFonts, VorixSysFonts); the facade finds fonts
// to reuse in them and wraps every result in a new Font.
#include <memory>
#include <unordered_set>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/InheritedAttributes.h"
#include "Folvex/DAL/Core/ResourceView.h"
#include "Folvex/DAL/Document/CatalogAccess.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Fonts/CoreFonts.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Fonts in the order they were found, each object once.
class FontList
{
public:
    void Add(const ADP::Dictionary_FontPtr& font)
    {
        if (!font.IsEmpty() && font.IsIndirect() && m_Seen.insert(font.GetRef()).second)
            m_Fonts.push_back(font);
    }
    const std::vector<ADP::Dictionary_FontPtr>& Fonts() const { return m_Fonts; }

private:
    std::vector<ADP::Dictionary_FontPtr> m_Fonts;
    std::unordered_set<const ADP::Memory::SwapableRef*> m_Seen;
};

// The indirect fonts of a resource dictionary in key order, then those of
// its form XObjects in key order, each form that was not walked before
// marked and walked the same way at once, depth first (which also ends
// forms drawing themselves): a form reached both directly and inside an
// earlier form comes where the earlier form reaches it. A stack of frames
// keeps a long chain of nested forms off the call stack.
void EnumFonts(const ADP::Dictionary_ResourcePtr& resources, FontList& fonts,
               std::unordered_set<const ADP::Memory::SwapableRef*>& formsWalked)
{
    struct Frame
    {
        ADP::Dictionary_ResourcePtr resources;
        std::unique_ptr<ADP::Memory::AutoLockPtr> pin;
        std::vector<ADP::Stream_XObject_FormPtr> forms;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    const auto enter = [&](const ADP::Dictionary_ResourcePtr& given) {
        // A page that is its own resource dictionary names its fonts and
        // forms beside its own entries.
        const ADP::Dictionary_ResourcePtr entered = ResourceView(given);
        if (entered.IsEmpty())
            return;
        Frame frame;
        frame.resources = entered;
        frame.pin.reset(new ADP::Memory::AutoLockPtr(entered));
        for (const auto& entry : entered->font.values)
            fonts.Add(entry.second);
        for (const auto& entry : entered->xObject.third)
            frame.forms.push_back(entry.second);
        stack.push_back(std::move(frame));
    };
    enter(resources);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.forms.size()) {
            stack.pop_back();
            continue;
        }
        const ADP::Stream_XObject_FormPtr form = top.forms[top.next++];
        if (form.IsEmpty() || !formsWalked.insert(form.GetRef()).second)
            continue;
        enter(form->Resources);
    }
}

// The font of the last system-font item that matches; empty for none.
template <class Match>
ADP::Dictionary_FontPtr LastRecorded(const Core& core, Match match)
{
    ADP::Dictionary_FontPtr found;
    const ADP::Array_VorixSysFontsPtr& record = CheckedCatalog(core)->vorixSysFonts;
    if (record.IsEmpty())
        return found;
    for (const ADP::Array_VorixSysFonts::Item& item : record->Items)
        if (!item.Font.IsEmpty() && match(item))
            found = item.Font;
    return found;
}

ADP::Dictionary_FontPtr RecordedFile(const Core& core, const std::wstring& path, bool embed)
{
    return LastRecorded(core, [&](const ADP::Array_VorixSysFonts::Item& item) {
        return item.Embedded == embed && item.Source == path;
    });
}

} // namespace

void Document::GetDocumentFonts(std::vector<Font::Ptr>& fonts)
{
    fonts.clear();
    FontList found;
    std::unordered_set<const ADP::Memory::SwapableRef*> formsWalked;
    const std::uint32_t count = GetPagesNum();
    for (std::uint32_t index = 0; index < count; ++index) {
        const ADP::Dictionary_PagePtr page = m_Core->m_Pages[index];
        if (page.IsEmpty())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        EnumFonts(GetInheritedElement_Resource(page), found, formsWalked);
    }
    const ADP::Dictionary_CatalogPtr& catalog = CheckedCatalog(*m_Core);
    const ADP::Dictionary_VorixStdFontsPtr standard = catalog->vorixStdFonts;
    if (!standard.IsEmpty())
        for (std::int32_t value = StandardFont_TimesRoman; value <= StandardFont_ZapfDingbats; ++value)
            found.Add(StdFontSlot(*standard, static_cast<StandardFont>(value)));
    const ADP::Array_VorixSysFontsPtr system = catalog->vorixSysFonts;
    if (!system.IsEmpty())
        for (const ADP::Array_VorixSysFonts::Item& item : system->Items)
            found.Add(item.Font);
    for (const ADP::Dictionary_FontPtr& font : found.Fonts())
        fonts.push_back(boost::make_shared<Font>(m_Core, font));
}

void Document::GetSystemFonts(std::vector<std::pair<std::string, std::wstring>>& fonts) const
{
    fonts.clear();
    m_Core->m_Fonts.GetSystemFonts(fonts);
}

Font::Ptr Document::AddStandardFont(StandardFont font)
{
    CheckedCatalog(*m_Core);
    return boost::make_shared<Font>(m_Core, m_Core->AddStdFontResADP(font));
}

Font::Ptr Document::AddSystemFont(const std::string& name, const bool embed)
{
    ADP::Dictionary_FontPtr font = LastRecorded(*m_Core, [&](const ADP::Array_VorixSysFonts::Item& item) {
        return item.Embedded == embed && item.PostScriptName == name;
    });
    if (font.IsEmpty()) {
        std::vector<std::pair<std::string, std::wstring>> installed;
        GetSystemFonts(installed);
        for (const auto& entry : installed)
            if (entry.first == name) {
                // The catalogue names a font by the words of its PostScript
                // name, the record by the name itself: a font made from the
                // same file before is found by its path.
                font = RecordedFile(*m_Core, entry.second, embed);
                if (font.IsEmpty())
                    font = m_Core->AddFontResADP(entry.second, embed);
                break;
            }
    }
    if (font.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND, name);
    return boost::make_shared<Font>(m_Core, font);
}

Font::Ptr Document::AddFont(const std::wstring& path, const bool embed)
{
    ADP::Dictionary_FontPtr font = RecordedFile(*m_Core, path, embed);
    if (font.IsEmpty())
        font = m_Core->AddFontResADP(path, embed);
    if (font.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND, path);
    return boost::make_shared<Font>(m_Core, font);
}

Font::Ptr Document::AddFont(const std::uint8_t* data, size_t size, const bool embed)
{
    CheckedCatalog(*m_Core);
    return boost::make_shared<Font>(m_Core, m_Core->AddFontResADP(data, size, embed));
}

void Document::DeleteFont(const Font::Ptr font)
{
    if (!font || font->m_Font.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckedCatalog(*m_Core);
    m_Core->DelFontResADP(font->m_Font);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
