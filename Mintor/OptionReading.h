// How a section of the creation options is read from its element. Both
// generations of the option model (Options and G3::Options) have the same
// elements, fields and reading rules, so their section loads share these
// templates. Each looks for the section's element among the children of the
// given parent; a missing element leaves the section as it is, and a missing
// or invalid value leaves its field as it is. Ranged values go through their
// setters, which may refuse them and so end the load.
#pragma once

#include <string>

#include "Bastra/XML.h"
#include "Mintor/OptionRules.h"
#include "Mintor/OptionsXML.h"

namespace Vantrelle {
namespace Mintor {
namespace OptionReading {

// Reads a value of the field's type and hands it to the setter.
template <typename Value, typename Section, typename Setter>
void Read(const Bastra::XML::Node& element, const wchar_t* name, Section& section, Setter setter)
{
    Value value{};
    if (XMLGetVar(element, name, value))
        (section.*setter)(value);
}

// An enumeration travels as its number.
template <typename Enum, typename Section>
void ReadEnum(const Bastra::XML::Node& element, const wchar_t* name, Section& section,
              void (Section::*setter)(Enum))
{
    int value = 0;
    if (XMLGetVar(element, name, value))
        (section.*setter)(static_cast<Enum>(value));
}

template <typename Section>
void LoadDocument(Section& s, const Bastra::XML::Node& parent)
{
    if (!parent.Has(Section::KEY))
        return;
    const Bastra::XML::Node e = parent.Get(Section::KEY);
    Read<std::wstring>(e, Section::VAR_TITLE, s, &Section::SetTitle);
    Read<std::wstring>(e, Section::VAR_SUBJECT, s, &Section::SetSubject);
    Read<std::wstring>(e, Section::VAR_AUTHOR, s, &Section::SetAuthor);
    Read<std::wstring>(e, Section::VAR_KEYWORDS, s, &Section::SetKeywords);
}

// lookup(element, password) gives the password kept outside the file for a
// password element that is present but empty.
template <typename Section, typename Lookup>
void LoadSecurity(Section& s, const Bastra::XML::Node& parent, const Lookup& lookup)
{
    if (!parent.Has(Section::KEY))
        return;
    const Bastra::XML::Node e = parent.Get(Section::KEY);
    Read<bool>(e, Section::VAR_SECURE_PDF, s, &Section::SetSecurePDF);
    const auto readPassword = [&](const wchar_t* name, void (Section::*setter)(const std::string&)) {
        std::wstring text;
        if (!XMLGetVar(e, name, text))
            return;
        if (!text.empty()) {
            (s.*setter)(OptionRules::PasswordTextToBytes(text));
            return;
        }
        std::string kept;
        if (lookup(name, kept))
            (s.*setter)(kept);
    };
    readPassword(Section::VAR_PASSWORD_OPEN, &Section::SetPasswordOpen);
    readPassword(Section::VAR_PASSWORD_CHANGE, &Section::SetPasswordChange);
    Read<bool>(e, Section::VAR_ALLOW_PRINT, s, &Section::SetAllowPrint);
    Read<bool>(e, Section::VAR_ALLOW_COPY_CONTENT, s, &Section::SetAllowCopyContent);
    Read<bool>(e, Section::VAR_ALLOW_MODIFY_DOCUMENT, s, &Section::SetAllowModifyDocument);
    Read<bool>(e, Section::VAR_ALLOW_ADD_COMMENTS, s, &Section::SetAllowAddComments);
    Read<bool>(e, Section::VAR_ALLOW_FILL_FORMS, s, &Section::SetAllowFillForms);
    Read<bool>(e, Section::VAR_ALLOW_COPY_CONTENT_ACCESS, s,
               &Section::SetAllowCopyContentForAccessibility);
    Read<bool>(e, Section::VAR_LOW_RES_PRINT_ONLY, s, &Section::SetLowResPrintOnly);
    Read<bool>(e, Section::VAR_ALLOW_ASSEMBLE_DOCUMENT, s, &Section::SetAllowAssembleDocument);
    // Without a password there is nothing to secure the document with.
    if (s.GetPasswordOpen().empty() && s.GetPasswordChange().empty())
        s.SetSecurePDF(false);
}

template <typename Section>
void LoadPage(Section& s, const Bastra::XML::Node& parent)
{
    if (!parent.Has(Section::KEY))
        return;
    const Bastra::XML::Node e = parent.Get(Section::KEY);
    Read<bool>(e, Section::VAR_RESIZE_PAGES, s, &Section::SetResizePages);
    // SetPaperSize takes the three values at once: a missing size is the
    // custom one, a missing dimension 1 mm.
    int size = 0;
    if (!XMLGetVar(e, Section::VAR_PAPER_SIZE, size))
        size = 0;
    double width = 1.0;
    if (!XMLGetVar(e, Section::VAR_PAPER_WIDTH, width))
        width = 1.0;
    double height = 1.0;
    if (!XMLGetVar(e, Section::VAR_PAPER_HEIGHT, height))
        height = 1.0;
    s.SetPaperSize(static_cast<typename Section::PaperSize>(size), width, height);
    Read<bool>(e, Section::VAR_ORIENTATION_PORTRAIT, s, &Section::SetOrientationPortrait);
    Read<int>(e, Section::VAR_SCALE, s, &Section::SetScale);
}

// The colour and greyscale images, whose element name the caller gives.
template <typename Section>
void LoadImages(Section& s, const Bastra::XML::Node& parent, const wchar_t* key)
{
    if (!parent.Has(key))
        return;
    const Bastra::XML::Node e = parent.Get(key);
    ReadEnum(e, Section::VAR_DOWNSAMPLE, s, &Section::SetDownsample);
    Read<int>(e, Section::VAR_RESOLUTION, s, &Section::SetResolution);
    ReadEnum(e, Section::VAR_COMPRESSION, s, &Section::SetCompression);
    ReadEnum(e, Section::VAR_QUALITY, s, &Section::SetQuality);
}

template <typename Section>
void LoadMonochromeImages(Section& s, const Bastra::XML::Node& parent)
{
    if (!parent.Has(Section::KEY))
        return;
    const Bastra::XML::Node e = parent.Get(Section::KEY);
    ReadEnum(e, Section::VAR_DOWNSAMPLE, s, &Section::SetDownsample);
    Read<int>(e, Section::VAR_RESOLUTION, s, &Section::SetResolution);
    ReadEnum(e, Section::VAR_COMPRESSION, s, &Section::SetCompression);
}

template <typename Section>
void LoadCompression(Section& s, const Bastra::XML::Node& parent)
{
    if (!parent.Has(Section::KEY))
        return;
    const Bastra::XML::Node e = parent.Get(Section::KEY);
    s.GetColorImages().Load(e);
    s.GetGreyscaleImages().Load(e);
    s.GetMonochromeImages().Load(e);
    Read<bool>(e, Section::VAR_COMPRESS_TEXT, s, &Section::SetCompressText);
}

template <typename Section>
void LoadFonts(Section& s, const Bastra::XML::Node& parent)
{
    if (!parent.Has(Section::KEY))
        return;
    const Bastra::XML::Node e = parent.Get(Section::KEY);
    Read<bool>(e, Section::VAR_EMBED_ALL_FONTS, s, &Section::SetEmbedAllFonts);
    Read<bool>(e, Section::VAR_SUBSET_FONTS, s, &Section::SetSubsetFonts);
    Read<int>(e, Section::VAR_PERCENTAGE, s, &Section::SetPercentage);
    Read<std::wstring>(e, Section::VAR_USE_ALWAYS, s, &Section::SetUseAlwaysList);
    Read<std::wstring>(e, Section::VAR_USE_NEVER, s, &Section::SetUseNeverList);
}

template <typename Section>
void LoadColor(Section& s, const Bastra::XML::Node& parent)
{
    if (!parent.Has(Section::KEY))
        return;
    const Bastra::XML::Node e = parent.Get(Section::KEY);
    Read<bool>(e, Section::VAR_CMYK2RGB, s, &Section::SetConvertCMYK2RGB);
    ReadEnum(e, Section::VAR_COLOR_MODEL, s, &Section::SetColorModel);
}

template <typename Section>
void LoadView(Section& s, const Bastra::XML::Node& parent)
{
    if (!parent.Has(Section::KEY))
        return;
    const Bastra::XML::Node e = parent.Get(Section::KEY);
    Read<int>(e, Section::VAR_PAGE_NUMBER, s, &Section::SetPageNumber);
    ReadEnum(e, Section::VAR_ZOOM_MODE, s, &Section::SetZoomMode);
    Read<int>(e, Section::VAR_ZOOM_PERCENTAGE, s, &Section::SetZoomPercentage);
    Read<bool>(e, Section::VAR_HIDE_TOOLBAR, s, &Section::SetHideToolbar);
    Read<bool>(e, Section::VAR_HIDE_MENUBAR, s, &Section::SetHideMenubar);
    Read<bool>(e, Section::VAR_HIDE_UI, s, &Section::SetHideUI);
    Read<bool>(e, Section::VAR_RESIZE_WINDOW_TO_PAGE_SIZE, s, &Section::SetResizeWindowToPageSize);
    Read<bool>(e, Section::VAR_CENTER_WINDOW, s, &Section::SetCenterWindow);
    Read<bool>(e, Section::VAR_SHOW_TITLE, s, &Section::SetShowTitle);
    ReadEnum(e, Section::VAR_PAGE_MODE, s, &Section::SetPageMode);
    ReadEnum(e, Section::VAR_PAGE_MODE_AFTER_FULL_SCREEN, s, &Section::SetPageModeAfterFullScreen);
    ReadEnum(e, Section::VAR_PAGE_LAYOUT, s, &Section::SetPageLayout);
}

template <typename Section>
void LoadMisc(Section& s, const Bastra::XML::Node& parent)
{
    if (!parent.Has(Section::KEY))
        return;
    const Bastra::XML::Node e = parent.Get(Section::KEY);
    Read<bool>(e, Section::VAR_RETAIN_HYPERLINKS, s, &Section::SetRetainHyperlinks);
    Read<bool>(e, Section::VAR_RETAIN_BOOKMARKS, s, &Section::SetRetainBookmarks);
    Read<bool>(e, Section::VAR_RETAIN_COMMENTS, s, &Section::SetRetainComments);
    Read<bool>(e, Section::VAR_CONVERT_HEADINGS, s, &Section::SetConvertHeadingsToBookmarks);
    Read<bool>(e, Section::VAR_EXCEL_PRINT_ENTIRE_WORKBOOK, s, &Section::SetExcelPrintEntireWorkbook);
    Read<std::wstring>(e, Section::VAR_MERGE_BEFORE, s, &Section::SetMergeBeforeList);
    Read<std::wstring>(e, Section::VAR_MERGE_AFTER, s, &Section::SetMergeAfterList);
}

// The eight sections of a root element in file order; the security section
// is read through the caller's function, which may look up kept passwords.
template <typename Options, typename SecurityLoad>
void LoadSections(Options& o, const Bastra::XML::Node& root, const SecurityLoad& loadSecurity)
{
    o.GetDocument().Load(root);
    loadSecurity(o.GetSecurity());
    o.GetPage().Load(root);
    o.GetCompression().Load(root);
    o.GetFonts().Load(root);
    o.GetColor().Load(root);
    o.GetView().Load(root);
    o.GetMisc().Load(root);
}

} // namespace OptionReading
} // namespace Mintor
} // namespace Vantrelle
