// The sections of both option generations: comparison, ranged setters and
// the reading of their elements. Each load looks for the section's element
// among the children of the given parent; a missing element leaves the
// section as it is, and a missing or invalid value leaves its field as it
// is. Ranged values go through their setters, which may refuse them and so
// end the load.
#include "Mintor/OptionModel.h"

#include <cwchar>
#include <tuple>
#include <vector>

#include "Mintor/ErrorCodes.h"
#include "Mintor/OptionRules.h"
#include "Mintor/OptionsXML.h"

namespace Vantrelle {
namespace Mintor {

namespace {

// Reads a value of the field's type and hands it to the setter. Both
// generations read through here; the legacy readers' clearing of their
// output (G3::XMLGetVar) is the fresh value this starts from.
template <typename Value, typename Section, typename Setter>
void Read(const Bastra::XML::Node& element, const wchar_t* name, Section& section, Setter setter)
{
    // The braces give the setter a defined value of the field's own type: false, 0 or an empty
    // text. The field itself is touched only through the setter, so its checks cannot be bypassed
    // by a file.
    Value value{};
    if (XMLGetVar(element, name, value))
        (section.*setter)(value);
}

// An enumeration travels as its number.
template <typename Enum, typename Section>
void ReadEnum(const Bastra::XML::Node& element, const wchar_t* name, Section& section,
              void (Section::*setter)(Enum))
{
    // The number is cast without a test here, which is well defined because the option
    // enumerations have a fixed 32-bit underlying type. Refusing numbers outside the enumeration
    // is left to the setter: a downsample of 7 reaches SetDownsample, which allows 0 to 3.
    int value = 0;
    if (XMLGetVar(element, name, value))
        (section.*setter)(static_cast<Enum>(value));
}

// Without a lookup, passwords come from their elements alone.
bool NoKeptPassword(const wchar_t*, std::string&)
{
    // Returning false makes LoadFrom skip the setter, so an empty element leaves the password the
    // section already holds.
    return false;
}

// What the attribute on a password element says about the credential store. The second
// Security::Load treats None and Kept alike when it looks a password up; NotKept stops the lookup.
enum class KeptMark
{
    None,  // a file from before the marks: any empty element may be kept
    Kept,
    NotKept
};

// A missing element and a missing attribute both give None, so the caller can tell an unmarked
// file from one that says "false". The comparison is exact: "True" or "1" counts as NotKept.
KeptMark GetKeptMark(const Bastra::XML::Node& section, const wchar_t* element, const wchar_t* attribute)
{
    if (!section.Has(element))
        return KeptMark::None;
    const Bastra::XML::Node e = section.Get(element);
    if (!e.HasAttribute(attribute))
        return KeptMark::None;
    return e.GetAttributeValue(attribute) == L"true" ? KeptMark::Kept : KeptMark::NotKept;
}

} // namespace

// ---- Document ----

template <typename G>
bool OptionModel<G>::Document::operator==(const Document& o) const
{
    // std::tie builds tuples of references, so the texts are compared in place without being
    // copied. A new field has to be added to both lists, at the same position.
    return std::tie(m_Title, m_Subject, m_Author, m_Keywords) ==
           std::tie(o.m_Title, o.m_Subject, o.m_Author, o.m_Keywords);
}

// These setters store texts as given, so no range check can end the load here.
template <typename G>
void OptionModel<G>::Document::Load(const Bastra::XML::Node& parent)
{
    if (!parent.Has(KEY))
        return;
    const Bastra::XML::Node e = parent.Get(KEY);
    Read<std::wstring>(e, VAR_TITLE, *this, &Document::SetTitle);
    Read<std::wstring>(e, VAR_SUBJECT, *this, &Document::SetSubject);
    Read<std::wstring>(e, VAR_AUTHOR, *this, &Document::SetAuthor);
    Read<std::wstring>(e, VAR_KEYWORDS, *this, &Document::SetKeywords);
}

// ---- Security ----

template <typename G>
bool OptionModel<G>::Security::operator==(const Security& o) const
{
    // The keeping states and the name of the unreadable file are left out, so two sections that
    // differ only in what the store did with their passwords are equal.
    return std::tie(m_SecurePDF, m_PasswordOpen, m_PasswordChange, m_AllowPrint, m_AllowCopyContent,
                    m_AllowModifyDocument, m_AllowAddComments, m_AllowFillForms,
                    m_AllowCopyContentForAccessibility, m_LowResPrintOnly, m_AllowAssembleDocument) ==
           std::tie(o.m_SecurePDF, o.m_PasswordOpen, o.m_PasswordChange, o.m_AllowPrint,
                    o.m_AllowCopyContent, o.m_AllowModifyDocument, o.m_AllowAddComments,
                    o.m_AllowFillForms, o.m_AllowCopyContentForAccessibility, o.m_LowResPrintOnly,
                    o.m_AllowAssembleDocument);
}

template <typename G>
void OptionModel<G>::Security::SetPasswordOpen(const std::string& value)
{
    // The check comes before both the assignment and Replaced, so a refused password leaves the
    // old one and its keeping state together.
    MINTOR_CHECK_PASSWORD(value);
    m_PasswordOpen = value;
    Replaced(m_PasswordOpenKeeping);
}

template <typename G>
void OptionModel<G>::Security::SetPasswordChange(const std::string& value)
{
    MINTOR_CHECK_PASSWORD(value);
    m_PasswordChange = value;
    Replaced(m_PasswordChangeKeeping);
}

// The argument is a reference to one of the section's own two keeping states, the one whose
// password has just been set.
template <typename G>
void OptionModel<G>::Security::Replaced(PasswordKeeping& keeping)
{
    // This has to come before the test below, which reads the same member through its own name.
    // With both passwords unreadable, setting the first leaves the file name in place because the
    // other still needs it; setting the second clears it.
    keeping = KeepingNormal;
    if (m_PasswordOpenKeeping != KeepingUnreadable && m_PasswordChangeKeeping != KeepingUnreadable)
        m_UnreadablePasswordsFile.clear();
}

// Records the state and the file only; the password itself is not changed. A name other than the
// open password's is taken as the change password, so only those two element names may be passed.
template <typename G>
void OptionModel<G>::Security::MarkUnreadable(const wchar_t* element, const std::wstring& file)
{
    // The names are compared by their text, not by pointer, so the result does not depend on which
    // copy of the constant the caller holds.
    if (std::wcscmp(element, VAR_PASSWORD_OPEN) == 0)
        m_PasswordOpenKeeping = KeepingUnreadable;
    else
        m_PasswordChangeKeeping = KeepingUnreadable;
    m_UnreadablePasswordsFile = file;
}

template <typename G>
void OptionModel<G>::Security::LoadFrom(const Bastra::XML::Node& parent, const PasswordLookup& lookup)
{
    if (!parent.Has(KEY))
        return;
    const Bastra::XML::Node e = parent.Get(KEY);
    Read<bool>(e, VAR_SECURE_PDF, *this, &Security::SetSecurePDF);
    // Three cases: a missing element changes nothing, a text is converted to bytes and set, and an
    // empty element asks the lookup. When the lookup gives nothing, the setter is not called and
    // the earlier password stays.
    const auto readPassword = [&](const wchar_t* name, void (Security::*setter)(const std::string&)) {
        std::wstring text;
        if (!XMLGetVar(e, name, text))
            return;
        if (!text.empty()) {
            (this->*setter)(OptionRules::PasswordTextToBytes(text));
            // A password written in the file wins; the lookup is not consulted for it.
            return;
        }
        std::string kept;
        // The element's name is also the key the lookup receives, which is how the caller knows
        // which of the two passwords is wanted.
        if (lookup(name, kept))
            (this->*setter)(kept);
    };
    // Both passwords have to be read before the test at the end of this method, which clears
    // SecurePDF only if both are empty.
    readPassword(VAR_PASSWORD_OPEN, &Security::SetPasswordOpen);
    readPassword(VAR_PASSWORD_CHANGE, &Security::SetPasswordChange);
    Read<bool>(e, VAR_ALLOW_PRINT, *this, &Security::SetAllowPrint);
    Read<bool>(e, VAR_ALLOW_COPY_CONTENT, *this, &Security::SetAllowCopyContent);
    Read<bool>(e, VAR_ALLOW_MODIFY_DOCUMENT, *this, &Security::SetAllowModifyDocument);
    Read<bool>(e, VAR_ALLOW_ADD_COMMENTS, *this, &Security::SetAllowAddComments);
    Read<bool>(e, VAR_ALLOW_FILL_FORMS, *this, &Security::SetAllowFillForms);
    Read<bool>(e, VAR_ALLOW_COPY_CONTENT_ACCESS, *this, &Security::SetAllowCopyContentForAccessibility);
    Read<bool>(e, VAR_LOW_RES_PRINT_ONLY, *this, &Security::SetLowResPrintOnly);
    Read<bool>(e, VAR_ALLOW_ASSEMBLE_DOCUMENT, *this, &Security::SetAllowAssembleDocument);
    // Without a password there is nothing to secure the document with.
    if (m_PasswordOpen.empty() && m_PasswordChange.empty())
        m_SecurePDF = false;
}

template <typename G>
void OptionModel<G>::Security::Load(const Bastra::XML::Node& parent)
{
    // The keeping states are not reset on this path; they change only for a password that is
    // actually set, through Replaced.
    LoadFrom(parent, NoKeptPassword);
}

template <typename G>
void OptionModel<G>::Security::Load(const Bastra::XML::Node& parent, const PasswordLookup& lookup,
                                    const std::wstring& file)
{
    // The reset comes before the test for the element, so a parent without a security section
    // still ends with normal keeping and no file name, rather than with states from an earlier
    // load.
    m_PasswordOpenKeeping = KeepingNormal;
    m_PasswordChangeKeeping = KeepingNormal;
    m_UnreadablePasswordsFile.clear();
    if (!parent.Has(KEY))
        return;
    const Bastra::XML::Node e = parent.Get(KEY);
    // An attribute on either element marks the whole file, even when its value is "false".
    const bool marked = GetKeptMark(e, VAR_PASSWORD_OPEN, ATR_KEPT) != KeptMark::None ||
                        GetKeptMark(e, VAR_PASSWORD_CHANGE, ATR_KEPT) != KeptMark::None;
    // Misses are collected instead of marked at once, because whether they count depends on the
    // flag and on both passwords, known only after LoadFrom has finished.
    std::vector<const wchar_t*> notFound;
    // LoadFrom calls this only for a password element that is present but empty, so a missing
    // element never enters the list.
    LoadFrom(parent, [&](const wchar_t* element, std::string& password) {
        const KeptMark mark = GetKeptMark(e, element, ATR_KEPT);
        // The file itself says that nothing was kept, so the empty password is genuine and is not
        // listed as a miss.
        if (mark == KeptMark::NotKept)
            return false;
        // An empty password from the lookup counts as not found.
        if (lookup(element, password) && !password.empty())
            return true;
        notFound.push_back(element);
        return false;
    });
    // The user's choice to encrypt never goes because a password could not
    // be read: that password counts as unreadable instead. A marked file
    // says which passwords are kept; in an older one, SecurePDF was only
    // ever written true with a password, so a secured file that gives none
    // lost every empty one.
    bool secure = false;
    // The flag is read again from the file because LoadFrom may already have cleared the member
    // for want of a password.
    XMLGetVar(e, VAR_SECURE_PDF, secure);
    // Example for an unmarked file with SecurePDF true: if one password was read and the other is
    // empty, the load ends below and nothing is marked. If both are empty and the lookup failed
    // for them, both become unreadable and SecurePDF returns to true.
    const bool noPassword = m_PasswordOpen.empty() && m_PasswordChange.empty();
    if (!marked && !(secure && noPassword))
        return;
    // This has to follow LoadFrom, since a setter called there puts its password's keeping back to
    // normal.
    for (const wchar_t* element : notFound)
        MarkUnreadable(element, file);
    // Without a miss, the flag stays as LoadFrom left it, so a file whose empty passwords are
    // marked as not kept ends up unsecured.
    if (!notFound.empty())
        m_SecurePDF = secure;
}

// ---- Page ----

template <typename G>
void OptionModel<G>::Page::Reset()
{
    // Both generations reset to Letter's own dimensions.
    *this = Page();
    // For the previous generation the assignment above gives 1 x 1 mm, so these two lines make a
    // reset page differ from a new one. For the current generation they repeat the defaults.
    m_PaperWidth = 216.0;
    m_PaperHeight = 279.0;
}

template <typename G>
bool OptionModel<G>::Page::operator==(const Page& o) const
{
    // The stored dimensions count even when the size is a named one, and they are compared
    // exactly, without a tolerance.
    return std::tie(m_ResizePages, m_PaperSize, m_PaperWidth, m_PaperHeight, m_OrientationPortrait,
                    m_Scale) == std::tie(o.m_ResizePages, o.m_PaperSize, o.m_PaperWidth,
                                         o.m_PaperHeight, o.m_OrientationPortrait, o.m_Scale);
}

// The return type stands at the end because PaperSize is nested in Page and can be named without
// qualification only after the method's own name.
template <typename G>
auto OptionModel<G>::Page::GetPaperSize(double& width, double& height) const -> PaperSize
{
    // The stored dimensions are the fallback for a size the table gives no dimensions for. Both
    // outputs are written here only in that case.
    if (!OptionRules::GetNamedPaperDimensions(m_PaperSize, width, height)) {
        width = m_PaperWidth;
        height = m_PaperHeight;
    }
    return m_PaperSize;
}

template <typename G>
void OptionModel<G>::Page::SetPaperSize(PaperSize size, double width, double height)
{
    // Size and dimensions are checked together before the first is stored, so a refusal leaves the
    // old three values as a matching set.
    MINTOR_CHECK_PAPER(size, width, height);
    m_PaperSize = size;
    m_PaperWidth = width;
    m_PaperHeight = height;
}

template <typename G>
void OptionModel<G>::Page::SetScale(int value)
{
    // The branch is chosen at compile time. Both generations accept 1 to 10000 and refuse 0 or
    // 10001; only the content of the error record differs.
    if constexpr (G::SCALE_ERROR_NAMES_VALUE) {
        MINTOR_CHECK_RANGE(value, 1, 10000);
    } else {
        if (value < 1 || value > 10000)
            MINTOR_THROW(ERR_WRONG_PARAM);
    }
    m_Scale = value;
}

template <typename G>
void OptionModel<G>::Page::Load(const Bastra::XML::Node& parent)
{
    if (!parent.Has(KEY))
        return;
    const Bastra::XML::Node e = parent.Get(KEY);
    Read<bool>(e, VAR_RESIZE_PAGES, *this, &Page::SetResizePages);
    // SetPaperSize takes the three values at once: a missing size is the
    // custom one, a missing dimension 1 mm.
    int size = 0;
    // The default is assigned again after a failed read, so it holds whatever that read left in
    // the variable. The two dimensions below follow the same pattern.
    if (!XMLGetVar(e, VAR_PAPER_SIZE, size))
        size = 0;
    double width = 1.0;
    if (!XMLGetVar(e, VAR_PAPER_WIDTH, width))
        width = 1.0;
    double height = 1.0;
    if (!XMLGetVar(e, VAR_PAPER_HEIGHT, height))
        height = 1.0;
    // This runs even when none of the three values was found, so once the page element exists, the
    // paper size does not keep its earlier value as the other fields do. If it is refused,
    // ResizePages is already stored while orientation and scale are still unread.
    SetPaperSize(static_cast<PaperSize>(size), width, height);
    Read<bool>(e, VAR_ORIENTATION_PORTRAIT, *this, &Page::SetOrientationPortrait);
    Read<int>(e, VAR_SCALE, *this, &Page::SetScale);
}

// ---- Compression ----

template <typename G>
bool OptionModel<G>::Compression::ImageSection::operator==(const ImageSection& o) const
{
    return std::tie(m_Downsample, m_Resolution, m_Compression, m_Quality) ==
           std::tie(o.m_Downsample, o.m_Resolution, o.m_Compression, o.m_Quality);
}

template <typename G>
void OptionModel<G>::Compression::ImageSection::SetDownsample(ImageDownsample value)
{
    // The test is needed despite the enumeration type, because ReadEnum casts an unchecked number
    // from the file. The limits match the enumeration's first and last values and have to move
    // with it.
    MINTOR_CHECK_RANGE(value, 0, 3);
    m_Downsample = value;
}

template <typename G>
void OptionModel<G>::Compression::ImageSection::SetResolution(int value)
{
    MINTOR_CHECK_RANGE(value, PDF_IMG_RES_MIN, PDF_IMG_RES_MAX);
    m_Resolution = value;
}

template <typename G>
void OptionModel<G>::Compression::ImageSection::SetCompression(CGImageCompression value)
{
    MINTOR_CHECK_RANGE(value, 0, 4);
    m_Compression = value;
}

template <typename G>
void OptionModel<G>::Compression::ImageSection::SetQuality(ImageJPEGQuality value)
{
    MINTOR_CHECK_RANGE(value, 0, 4);
    m_Quality = value;
}

// The colour and greyscale images, whose element name the caller gives.
template <typename G>
void OptionModel<G>::Compression::ImageSection::LoadFrom(const Bastra::XML::Node& parent, const wchar_t* key)
{
    // The parent is the compression element, not the root; ColorImages and GreyscaleImages each
    // pass their own KEY.
    if (!parent.Has(key))
        return;
    const Bastra::XML::Node e = parent.Get(key);
    // Fields are stored one at a time. A resolution of 5 is below the minimum of 10 and is
    // refused, which leaves the downsample already stored and the compression and quality unread.
    ReadEnum(e, VAR_DOWNSAMPLE, *this, &ImageSection::SetDownsample);
    Read<int>(e, VAR_RESOLUTION, *this, &ImageSection::SetResolution);
    ReadEnum(e, VAR_COMPRESSION, *this, &ImageSection::SetCompression);
    ReadEnum(e, VAR_QUALITY, *this, &ImageSection::SetQuality);
}

template <typename G>
bool OptionModel<G>::Compression::MonochromeImages::operator==(const MonochromeImages& o) const
{
    return std::tie(m_Downsample, m_Resolution, m_Compression) ==
           std::tie(o.m_Downsample, o.m_Resolution, o.m_Compression);
}

template <typename G>
void OptionModel<G>::Compression::MonochromeImages::SetDownsample(ImageDownsample value)
{
    MINTOR_CHECK_RANGE(value, 0, 3);
    m_Downsample = value;
}

template <typename G>
void OptionModel<G>::Compression::MonochromeImages::SetResolution(int value)
{
    MINTOR_CHECK_RANGE(value, PDF_IMG_RES_MIN, PDF_IMG_RES_MAX);
    m_Resolution = value;
}

// Inside MonochromeImages the name Compression means its nested enumeration, not the enclosing
// class. Its numbers differ in meaning from the colour ones: 1 is MonoCCITT here but
// CompressionAuto there.
template <typename G>
void OptionModel<G>::Compression::MonochromeImages::SetCompression(Compression value)
{
    MINTOR_CHECK_RANGE(value, 0, 4);
    m_Compression = value;
}

template <typename G>
void OptionModel<G>::Compression::MonochromeImages::Load(const Bastra::XML::Node& parent)
{
    if (!parent.Has(KEY))
        return;
    const Bastra::XML::Node e = parent.Get(KEY);
    ReadEnum(e, VAR_DOWNSAMPLE, *this, &MonochromeImages::SetDownsample);
    Read<int>(e, VAR_RESOLUTION, *this, &MonochromeImages::SetResolution);
    ReadEnum(e, VAR_COMPRESSION, *this, &MonochromeImages::SetCompression);
}

template <typename G>
bool OptionModel<G>::Compression::operator==(const Compression& o) const
{
    return m_ColorImages == o.m_ColorImages && m_GreyscaleImages == o.m_GreyscaleImages &&
           m_MonochromeImages == o.m_MonochromeImages && m_CompressText == o.m_CompressText;
}

// The three image elements first, then the text flag.
template <typename G>
void OptionModel<G>::Compression::Load(const Bastra::XML::Node& parent)
{
    if (!parent.Has(KEY))
        return;
    const Bastra::XML::Node e = parent.Get(KEY);
    // The images get this element as their parent, since theirs are nested in it. A missing image
    // element leaves that image alone and the load goes on, but a refused value ends it before the
    // images that follow and the text flag.
    m_ColorImages.Load(e);
    m_GreyscaleImages.Load(e);
    m_MonochromeImages.Load(e);
    Read<bool>(e, VAR_COMPRESS_TEXT, *this, &Compression::SetCompressText);
}

// ---- Fonts ----

template <typename G>
bool OptionModel<G>::Fonts::operator==(const Fonts& o) const
{
    return std::tie(m_EmbedAllFonts, m_SubsetFonts, m_Percentage, m_UseAlwaysList, m_UseNeverList) ==
           std::tie(o.m_EmbedAllFonts, o.m_SubsetFonts, o.m_Percentage, o.m_UseAlwaysList,
                    o.m_UseNeverList);
}

template <typename G>
void OptionModel<G>::Fonts::SetPercentage(int value)
{
    // A percentage of 0 is refused, so subsetting has to be switched off through SetSubsetFonts
    // instead.
    MINTOR_CHECK_RANGE(value, 1, 100);
    m_Percentage = value;
}

template <typename G>
void OptionModel<G>::Fonts::Load(const Bastra::XML::Node& parent)
{
    if (!parent.Has(KEY))
        return;
    const Bastra::XML::Node e = parent.Get(KEY);
    Read<bool>(e, VAR_EMBED_ALL_FONTS, *this, &Fonts::SetEmbedAllFonts);
    Read<bool>(e, VAR_SUBSET_FONTS, *this, &Fonts::SetSubsetFonts);
    Read<int>(e, VAR_PERCENTAGE, *this, &Fonts::SetPercentage);
    Read<std::wstring>(e, VAR_USE_ALWAYS, *this, &Fonts::SetUseAlwaysList);
    Read<std::wstring>(e, VAR_USE_NEVER, *this, &Fonts::SetUseNeverList);
}

// ---- Color ----

template <typename G>
bool OptionModel<G>::Color::operator==(const Color& o) const
{
    return m_ConvertCMYK2RGB == o.m_ConvertCMYK2RGB && m_ColorModel == o.m_ColorModel;
}

template <typename G>
void OptionModel<G>::Color::SetColorModel(ColorModel value)
{
    // The limits are ColorModelRGB and ColorModelGray.
    MINTOR_CHECK_RANGE(value, 0, 2);
    m_ColorModel = value;
}

template <typename G>
void OptionModel<G>::Color::Load(const Bastra::XML::Node& parent)
{
    if (!parent.Has(KEY))
        return;
    const Bastra::XML::Node e = parent.Get(KEY);
    Read<bool>(e, VAR_CMYK2RGB, *this, &Color::SetConvertCMYK2RGB);
    ReadEnum(e, VAR_COLOR_MODEL, *this, &Color::SetColorModel);
}

// ---- View ----

template <typename G>
bool OptionModel<G>::View::operator==(const View& o) const
{
    // Both lists have to keep the same fields in the same order, because the tuples are compared
    // position by position.
    return std::tie(m_PageNumber, m_ZoomMode, m_ZoomPercentage, m_HideToolbar, m_HideMenubar,
                    m_HideUI, m_ResizeWindowToPageSize, m_CenterWindow, m_ShowTitle, m_PageMode,
                    m_PageModeAfterFullScreen, m_PageLayout) ==
           std::tie(o.m_PageNumber, o.m_ZoomMode, o.m_ZoomPercentage, o.m_HideToolbar,
                    o.m_HideMenubar, o.m_HideUI, o.m_ResizeWindowToPageSize, o.m_CenterWindow,
                    o.m_ShowTitle, o.m_PageMode, o.m_PageModeAfterFullScreen, o.m_PageLayout);
}

template <typename G>
void OptionModel<G>::View::SetPageNumber(int value)
{
    // Pages count from 1, and the upper limit still fits a 32-bit int.
    MINTOR_CHECK_RANGE(value, 1, 1000000000);
    m_PageNumber = value;
}

template <typename G>
void OptionModel<G>::View::SetZoomMode(ZoomMode value)
{
    MINTOR_CHECK_RANGE(value, 0, 2);
    m_ZoomMode = value;
}

template <typename G>
void OptionModel<G>::View::SetZoomPercentage(int value)
{
    // The range applies whatever the zoom mode is, so a file that fits the page or its width can
    // still be refused for a percentage of 5.
    MINTOR_CHECK_RANGE(value, 10, 800);
    m_ZoomPercentage = value;
}

template <typename G>
void OptionModel<G>::View::SetPageMode(PageMode value)
{
    MINTOR_CHECK_RANGE(value, 0, 3);
    m_PageMode = value;
}

template <typename G>
void OptionModel<G>::View::SetPageModeAfterFullScreen(PageModeAfterFullScreen value)
{
    // The limit is one lower than for SetPageMode because this enumeration has no full-screen
    // value.
    MINTOR_CHECK_RANGE(value, 0, 2);
    m_PageModeAfterFullScreen = value;
}

template <typename G>
void OptionModel<G>::View::SetPageLayout(PageLayout value)
{
    // Both generations share the enumeration but not its limit: LayoutTwoPageLeft, number 4, is
    // accepted by the current one, whose maximum is 5, and refused by the previous one, whose
    // maximum is 3.
    MINTOR_CHECK_RANGE(value, 0, G::PAGE_LAYOUT_MAX);
    m_PageLayout = value;
}

template <typename G>
void OptionModel<G>::View::Load(const Bastra::XML::Node& parent)
{
    if (!parent.Has(KEY))
        return;
    const Bastra::XML::Node e = parent.Get(KEY);
    Read<int>(e, VAR_PAGE_NUMBER, *this, &View::SetPageNumber);
    ReadEnum(e, VAR_ZOOM_MODE, *this, &View::SetZoomMode);
    Read<int>(e, VAR_ZOOM_PERCENTAGE, *this, &View::SetZoomPercentage);
    Read<bool>(e, VAR_HIDE_TOOLBAR, *this, &View::SetHideToolbar);
    Read<bool>(e, VAR_HIDE_MENUBAR, *this, &View::SetHideMenubar);
    Read<bool>(e, VAR_HIDE_UI, *this, &View::SetHideUI);
    Read<bool>(e, VAR_RESIZE_WINDOW_TO_PAGE_SIZE, *this, &View::SetResizeWindowToPageSize);
    Read<bool>(e, VAR_CENTER_WINDOW, *this, &View::SetCenterWindow);
    Read<bool>(e, VAR_SHOW_TITLE, *this, &View::SetShowTitle);
    ReadEnum(e, VAR_PAGE_MODE, *this, &View::SetPageMode);
    ReadEnum(e, VAR_PAGE_MODE_AFTER_FULL_SCREEN, *this, &View::SetPageModeAfterFullScreen);
    // The layout is read last, so a refused one leaves the other view fields as loaded.
    ReadEnum(e, VAR_PAGE_LAYOUT, *this, &View::SetPageLayout);
}

// ---- Misc ----

template <typename G>
bool OptionModel<G>::Misc::operator==(const Misc& o) const
{
    return std::tie(m_RetainHyperlinks, m_RetainBookmarks, m_RetainComments,
                    m_ConvertHeadingsToBookmarks, m_ExcelPrintEntireWorkbook, m_MergeBeforeList,
                    m_MergeAfterList) ==
           std::tie(o.m_RetainHyperlinks, o.m_RetainBookmarks, o.m_RetainComments,
                    o.m_ConvertHeadingsToBookmarks, o.m_ExcelPrintEntireWorkbook,
                    o.m_MergeBeforeList, o.m_MergeAfterList);
}

// Flags and lists have no range, so a setter cannot refuse a value and end the load here.
template <typename G>
void OptionModel<G>::Misc::Load(const Bastra::XML::Node& parent)
{
    if (!parent.Has(KEY))
        return;
    const Bastra::XML::Node e = parent.Get(KEY);
    Read<bool>(e, VAR_RETAIN_HYPERLINKS, *this, &Misc::SetRetainHyperlinks);
    Read<bool>(e, VAR_RETAIN_BOOKMARKS, *this, &Misc::SetRetainBookmarks);
    Read<bool>(e, VAR_RETAIN_COMMENTS, *this, &Misc::SetRetainComments);
    Read<bool>(e, VAR_CONVERT_HEADINGS, *this, &Misc::SetConvertHeadingsToBookmarks);
    Read<bool>(e, VAR_EXCEL_PRINT_ENTIRE_WORKBOOK, *this, &Misc::SetExcelPrintEntireWorkbook);
    Read<std::wstring>(e, VAR_MERGE_BEFORE, *this, &Misc::SetMergeBeforeList);
    Read<std::wstring>(e, VAR_MERGE_AFTER, *this, &Misc::SetMergeAfterList);
}

// ---- The whole set ----

template <typename G>
void OptionModel<G>::Reset()
{
    // Each section resets itself rather than the whole model being assigned anew. This keeps
    // Page's own rule for its dimensions and leaves members of a derived class untouched.
    m_Document.Reset();
    m_Security.Reset();
    m_Page.Reset();
    m_Compression.Reset();
    m_Fonts.Reset();
    m_Color.Reset();
    m_View.Reset();
    m_Misc.Reset();
}

template <typename G>
bool OptionModel<G>::operator==(const OptionModel& o) const
{
    return m_Document == o.m_Document && m_Security == o.m_Security && m_Page == o.m_Page &&
           m_Compression == o.m_Compression && m_Fonts == o.m_Fonts && m_Color == o.m_Color &&
           m_View == o.m_View && m_Misc == o.m_Misc;
}

template <typename G>
void OptionModel<G>::LoadSections(const Bastra::XML::Node& root,
                                  const std::function<void(Security&)>& loadSecurity)
{
    // A refused value leaves through an exception and nothing is rolled back: a scale of 0 in the
    // page section leaves document and security loaded and the sections from compression on as
    // they were. A caller that needs all or nothing has to load into a separate object.
    m_Document.Load(root);
    // The function receives only the section, so it has to bring the root element with it and call
    // one of the two Load overloads itself.
    loadSecurity(m_Security);
    m_Page.Load(root);
    m_Compression.Load(root);
    m_Fonts.Load(root);
    m_Color.Load(root);
    m_View.Load(root);
    m_Misc.Load(root);
}

// Everything above, for both generations; the writer is instantiated for
// the current one alone (OptionsFile.cpp).
template class OptionModel<OptionGeneration::Current>;
// The method bodies are in this source file, so other sources link against these two
// instantiations. A further generation would need its own line here.
template class OptionModel<OptionGeneration::Legacy>;

} // namespace Mintor
} // namespace Vantrelle
