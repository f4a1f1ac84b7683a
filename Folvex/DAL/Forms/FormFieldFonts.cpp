// The font behind a field's DA and the change of a field's font. Every
// font a DA names is reachable for other viewers: it is entered in the
// form's /DR and in the resources of each of the widget's appearance
// streams, beside what they already hold.
#include <functional>
#include <set>

#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Fonts/Dictionary_VorixStdFonts.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/DAL/Forms/DAParser.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Stream_XObject_FormPtr FormPtr;

// The streams of the widget's /AP in the order N, R, D; a state dictionary
// gives its streams in state-name order.
std::vector<FormPtr> AppearanceStreams(const ADP::Dictionary_InteractiveForm_FieldPtr& widget)
{
    std::vector<FormPtr> streams;
    const ADP::Dictionary_AppearancePtr ap = widget->appearance;
    if (ap.IsEmpty())
        return streams;
    const auto add = [&](const FormPtr& single, const ADP::Dictionary_AppearanceStatesPtr& states) {
        if (!states.IsEmpty()) {
            for (const auto& entry : states->values)
                if (!entry.second.IsEmpty())
                    streams.push_back(entry.second);
        } else if (!single.IsEmpty()) {
            streams.push_back(single);
        }
    };
    add(ap->N_Stream, ap->N_Dictionary);
    add(ap->R_Stream, ap->R_Dictionary);
    add(ap->D_Stream, ap->D_Dictionary);
    return streams;
}

bool SameObject(const ADP::Dictionary_FontPtr& a, const ADP::Dictionary_FontPtr& b)
{
    return !a.IsEmpty() && !b.IsEmpty() && a.GetRef() == b.GetRef();
}

// Whether the dictionary is the document's registered standard font of the
// row (identity with the catalog's map, base font and encoding alike).
bool IsRegisteredStdFont(const Core& core, const ADP::Dictionary_FontPtr& font, StdFontSpec& spec)
{
    const ADP::Dictionary_VorixStdFontsPtr registered = core.m_Catalog->vorixStdFonts;
    if (registered.IsEmpty())
        return false;
    const ADP::Dictionary_VorixStdFonts& map = *registered;
    bool listed = false;
    for (const ADP::Dictionary_FontPtr* slot :
         {&map.TimesRoman, &map.TimesBold, &map.TimesItalic, &map.TimesBoldItalic, &map.Helvetica,
          &map.HelveticaBold, &map.HelveticaOblique, &map.HelveticaBoldOblique, &map.Courier, &map.CourierBold,
          &map.CourierOblique, &map.CourierBoldOblique, &map.Symbol, &map.ZapfDingbats})
        listed = listed || SameObject(*slot, font);
    if (!listed)
        return false;
    spec = GetStdFontSpecByFullName(font->BaseFont);
    return !std::get<1>(spec).empty() && std::get<3>(spec) == font->Encoding_Name;
}

} // namespace

FormField::FontADPStd FormField::GetFontADPStd(const std::string& name) const
{
    // A document without a form (or without /DR) still resolves the
    // standard short names.
    const ADP::Dictionary_InteractiveFormPtr form = Form();
    if (!form.IsEmpty() && !form->defaultResources.IsEmpty()) {
        const auto& fonts = form->defaultResources->font.values;
        const auto found = fonts.find(name);
        if (found != fonts.end() && !found->second.IsEmpty())
            return FontADPStd(found->second, StandardFont_TimesRoman);
    }
    const StdFontSpec spec = GetStdFontSpecByShortName(name);
    if (std::get<1>(spec).empty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return FontADPStd(ADP::Dictionary_FontPtr(), std::get<0>(spec));
}

Font::ConstPtr FormField::GetFont() const
{
    const FontADPStd found = GetFontADPStd(GetFontName());
    if (!found.first.IsEmpty())
        return Font::ConstPtr(new Font(m_Core, found.first));
    return Font::ConstPtr(new Font(m_Core, found.second));
}

Helpers::BasicFont::Ptr FormField::GetBasicFont(const std::string& name) const
{
    const FontADPStd found = GetFontADPStd(name);
    // A standard font no resource holds is measured through the core's one
    // dictionary of it, which the font cache finds again.
    const ADP::Dictionary_FontPtr font =
        found.first.IsEmpty() ? m_Core->TemporaryStdFontADP(found.second) : found.first;
    return m_Core->m_Fonts.CacheFont(font);
}

FormField::TextStyle FormField::GetTextStyle() const
{
    const ShownDA shown = GetShownDA();
    TextStyle style;
    style.fontName = shown.fontName.empty() ? std::string("Helv") : shown.fontName;
    style.fontSize = GetFontSize();
    style.color = shown.color;
    try {
        const FontADPStd found = GetFontADPStd(style.fontName);
        style.inForm = !found.first.IsEmpty();
        style.standard = found.second;
        style.font = GetBasicFont(style.fontName);
        return style;
    } catch (const Bastra::Errors&) {
    }
    // One damaged field never stops its page: Helvetica stands in.
    style.inForm = false;
    style.standard = StandardFont_Helvetica;
    style.font = m_Core->m_Fonts.CacheFont(m_Core->TemporaryStdFontADP(StandardFont_Helvetica));
    return style;
}

bool FormField::SetFont(Font::ConstPtr font)
{
    Validate();
    if (!font)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Dictionary_InteractiveFormPtr form = Form();
    DAParser parser(m_Core, GetDA());
    parser.Parse();
    const std::string oldName = parser.GetFontName();
    const ADP::Dictionary_ResourcePtr dr = form.IsEmpty() ? ADP::Dictionary_ResourcePtr() : form->defaultResources;
    const std::vector<FormPtr> streams = AppearanceStreams(m_Widget);

    // The dictionary the new name stands for, and the name.
    ADP::Dictionary_FontPtr dictionary = font->m_Font;
    std::string name;
    StdFontSpec spec;
    bool standard = false;
    if (dictionary.IsEmpty()) {
        spec = GetStdFontSpecByType(font->m_StdFont);
        if (std::get<1>(spec).empty())
            FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(font->m_StdFont));
        standard = true;
    } else {
        standard = IsRegisteredStdFont(*m_Core, dictionary, spec);
    }
    if (standard) {
        // A short name that /DR gives to another font would make the DA
        // show that one: the font then gets a name of its own.
        const std::string shortName = std::get<2>(spec);
        ADP::Dictionary_FontPtr held;
        if (!dr.IsEmpty()) {
            const auto found = dr->font.values.find(shortName);
            if (found != dr->font.values.end())
                held = found->second;
        }
        if (held.IsEmpty() || SameObject(held, dictionary) || held->BaseFont == std::get<1>(spec)) {
            name = shortName;
            if (!held.IsEmpty())
                dictionary = held;
        } else {
            standard = false;
        }
        if (dictionary.IsEmpty())
            dictionary = m_Core->AddStdFontResADP(std::get<0>(spec));
    }
    // Without a form there are no default resources for any other font;
    // a standard font needs none and is still taken.
    if (name.empty() && form.IsEmpty())
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    if (name.empty()) {
        // A font /DR already names keeps that name; otherwise the first
        // F<n> no resource map of the field uses.
        if (!dr.IsEmpty())
            for (const auto& entry : dr->font.values)
                if (SameObject(entry.second, dictionary)) {
                    name = entry.first;
                    break;
                }
        if (name.empty()) {
            std::set<std::string> used{oldName};
            if (!dr.IsEmpty())
                for (const auto& entry : dr->font.values)
                    used.insert(entry.first);
            for (const FormPtr& stream : streams)
                if (!stream->Resources.IsEmpty())
                    for (const auto& entry : stream->Resources->font.values)
                        used.insert(entry.first);
            for (unsigned n = 1; name.empty(); ++n)
                if (used.count("F" + std::to_string(n)) == 0)
                    name = "F" + std::to_string(n);
        }
    }

    // Every check is done: enter the font, adding and never removing.
    const auto enter = [&](const ADP::Dictionary_ResourcePtr& map, const std::function<void()>& openHolder) {
        auto& fonts = map->font.values;
        const auto found = fonts.find(name);
        if (found != fonts.end() && SameObject(found->second, dictionary))
            return;
        if (!MarkModified(map))
            openHolder();
        fonts[name] = dictionary;
    };
    if (!form.IsEmpty()) {
        ADP::Dictionary_ResourcePtr resources = dr;
        if (resources.IsEmpty()) {
            if (!MarkModified(form))
                MarkModified(m_Core->m_Catalog);
            resources = ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource());
            form->defaultResources = resources;
        }
        enter(resources, [&] {
            if (!MarkModified(form))
                MarkModified(m_Core->m_Catalog);
        });
    }
    for (const FormPtr& stream : streams) {
        if (stream->Resources.IsEmpty()) {
            MarkModified(stream);
            stream->Resources = ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource());
        }
        enter(stream->Resources, [&] { MarkModified(stream); });
    }
    ComposeDA(name, parser.GetFontSize(), parser.GetColor());
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
