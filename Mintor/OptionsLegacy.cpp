// The conversion of the previous generation's options (G3::Options) into the
// current model. Fields are converted one by one in their table order, so a
// failure leaves the earlier ones converted. A legacy value without a
// current counterpart fails with "Mintor::ERR_INCONSISTENCY"; such values
// can only come from objects that bypassed the legacy setters.
#include "Mintor/Options.h"

#include "Mintor/ErrorCodes.h"
#include "Mintor/OptionRules.h"

// The legacy number as the current enumeration when it lies in [low, high].
#define MINTOR_LEGACY_ENUM(Enum, value, low, high)                                                 \
    [&]() {                                                                                        \
        const long long legacy_ = static_cast<long long>(value);                                   \
        if (legacy_ < (low) || legacy_ > (high))                                                   \
            MINTOR_THROW(ERR_INCONSISTENCY, static_cast<int>(value));                              \
        return static_cast<Enum>(legacy_);                                                         \
    }()

namespace Vantrelle {
namespace Mintor {

Options::Document::Document(const G3::Options::Document& legacy)
{
    *this = legacy;
}

Options::Document& Options::Document::operator=(const G3::Options::Document& legacy)
{
    m_Title = legacy.GetTitle();
    m_Subject = legacy.GetSubject();
    m_Author = legacy.GetAuthor();
    m_Keywords = legacy.GetKeywords();
    return *this;
}

Options::Security::Security(const G3::Options::Security& legacy)
{
    *this = legacy;
}

Options::Security& Options::Security::operator=(const G3::Options::Security& legacy)
{
    m_SecurePDF = legacy.GetSecurePDF();
    // The legacy setters applied the same password rules.
    m_PasswordOpen = legacy.GetPasswordOpen();
    m_PasswordChange = legacy.GetPasswordChange();
    // Legacy files hold their passwords themselves: nothing comes from the
    // credential store.
    m_PasswordOpenKeeping = KeepingNormal;
    m_PasswordChangeKeeping = KeepingNormal;
    m_UnreadablePasswordsFile.clear();
    m_AllowPrint = legacy.GetAllowPrint();
    m_AllowCopyContent = legacy.GetAllowCopyContent();
    m_AllowModifyDocument = legacy.GetAllowModifyDocument();
    m_AllowAddComments = legacy.GetAllowAddComments();
    m_AllowFillForms = legacy.GetAllowFillForms();
    m_AllowCopyContentForAccessibility = legacy.GetAllowCopyContentForAccessibility();
    m_LowResPrintOnly = legacy.GetLowResPrintOnly();
    m_AllowAssembleDocument = legacy.GetAllowAssembleDocument();
    return *this;
}

Options::Page::Page(const G3::Options::Page& legacy)
{
    *this = legacy;
}

Options::Page& Options::Page::operator=(const G3::Options::Page& legacy)
{
    m_ResizePages = legacy.GetResizePages();
    double width = 0;
    double height = 0;
    const G3::Options::Page::PaperSize size = legacy.GetPaperSize(width, height);
    if (!OptionRules::IsPaperSize(size))
        MINTOR_THROW(ERR_INCONSISTENCY, static_cast<int>(size));
    m_PaperSize = static_cast<PaperSize>(size);
    // As stored, not as the table gives a named size.
    m_PaperWidth = legacy.GetPaperWidth();
    m_PaperHeight = legacy.GetPaperHeight();
    m_OrientationPortrait = legacy.GetOrientationPortrait();
    m_Scale = legacy.GetScale();
    return *this;
}

void Options::Compression::ImageSection::AssignFrom(const G3::Options::Compression::ImageSection& legacy)
{
    m_Downsample = MINTOR_LEGACY_ENUM(ImageDownsample, legacy.GetDownsample(), 0, 3);
    m_Resolution = legacy.GetResolution();
    // The legacy "automatic" compression has no counterpart that behaves the
    // same; it becomes no compression.
    const G3::Options::Compression::CGImageCompression compression = legacy.GetCompression();
    m_Compression = compression == G3::Options::Compression::CompressionAuto
                        ? CompressionNone
                        : MINTOR_LEGACY_ENUM(CGImageCompression, compression, 0, 4);
    m_Quality = MINTOR_LEGACY_ENUM(ImageJPEGQuality, legacy.GetQuality(), 0, 4);
}

Options::Compression::MonochromeImages::MonochromeImages(const G3::Options::Compression::MonochromeImages& legacy)
{
    *this = legacy;
}

Options::Compression::MonochromeImages&
Options::Compression::MonochromeImages::operator=(const G3::Options::Compression::MonochromeImages& legacy)
{
    m_Downsample = MINTOR_LEGACY_ENUM(ImageDownsample, legacy.GetDownsample(), 0, 3);
    m_Resolution = legacy.GetResolution();
    m_Compression = MINTOR_LEGACY_ENUM(Compression, legacy.GetCompression(), 0, 4);
    return *this;
}

Options::Compression::Compression(const G3::Options::Compression& legacy)
{
    *this = legacy;
}

Options::Compression& Options::Compression::operator=(const G3::Options::Compression& legacy)
{
    m_ColorImages = legacy.GetColorImages();
    m_CompressText = legacy.GetCompressText();
    m_GreyscaleImages = legacy.GetGreyscaleImages();
    m_MonochromeImages = legacy.GetMonochromeImages();
    return *this;
}

Options::Fonts::Fonts(const G3::Options::Fonts& legacy)
{
    *this = legacy;
}

Options::Fonts& Options::Fonts::operator=(const G3::Options::Fonts& legacy)
{
    m_EmbedAllFonts = legacy.GetEmbedAllFonts();
    m_SubsetFonts = legacy.GetSubsetFonts();
    m_Percentage = legacy.GetPercentage();
    m_UseAlwaysList = legacy.GetUseAlwaysList();
    m_UseNeverList = legacy.GetUseNeverList();
    return *this;
}

Options::Color::Color(const G3::Options::Color& legacy)
{
    *this = legacy;
}

Options::Color& Options::Color::operator=(const G3::Options::Color& legacy)
{
    m_ConvertCMYK2RGB = legacy.GetConvertCMYK2RGB();
    m_ColorModel = MINTOR_LEGACY_ENUM(ColorModel, legacy.GetColorModel(), 0, 2);
    return *this;
}

Options::View::View(const G3::Options::View& legacy)
{
    *this = legacy;
}

Options::View& Options::View::operator=(const G3::Options::View& legacy)
{
    m_PageNumber = legacy.GetPageNumber();
    m_ZoomMode = MINTOR_LEGACY_ENUM(ZoomMode, legacy.GetZoomMode(), 0, 2);
    m_ZoomPercentage = legacy.GetZoomPercentage();
    m_HideToolbar = legacy.GetHideToolbar();
    m_HideMenubar = legacy.GetHideMenubar();
    m_HideUI = legacy.GetHideUI();
    m_ResizeWindowToPageSize = legacy.GetResizeWindowToPageSize();
    m_CenterWindow = legacy.GetCenterWindow();
    m_ShowTitle = legacy.GetShowTitle();
    m_PageMode = MINTOR_LEGACY_ENUM(PageMode, legacy.GetPageMode(), 0, 3);
    m_PageModeAfterFullScreen =
        MINTOR_LEGACY_ENUM(PageModeAfterFullScreen, legacy.GetPageModeAfterFullScreen(), 0, 2);
    m_PageLayout = MINTOR_LEGACY_ENUM(PageLayout, legacy.GetPageLayout(), 0, 3);
    return *this;
}

Options::Misc::Misc(const G3::Options::Misc& legacy)
{
    *this = legacy;
}

Options::Misc& Options::Misc::operator=(const G3::Options::Misc& legacy)
{
    m_RetainHyperlinks = legacy.GetRetainHyperlinks();
    m_RetainBookmarks = legacy.GetRetainBookmarks();
    m_RetainComments = legacy.GetRetainComments();
    m_ConvertHeadingsToBookmarks = legacy.GetConvertHeadingsToBookmarks();
    m_ExcelPrintEntireWorkbook = legacy.GetExcelPrintEntireWorkbook();
    m_MergeBeforeList = legacy.GetMergeBeforeList();
    m_MergeAfterList = legacy.GetMergeAfterList();
    return *this;
}

Options::Options(const G3::Options& legacy)
{
    *this = legacy;
}

Options& Options::operator=(const G3::Options& legacy)
{
    m_Document = legacy.GetDocument();
    m_Security = legacy.GetSecurity();
    m_Page = legacy.GetPage();
    m_Compression = legacy.GetCompression();
    m_Fonts = legacy.GetFonts();
    m_Color = legacy.GetColor();
    m_View = legacy.GetView();
    m_Misc = legacy.GetMisc();
    return *this;
}

} // namespace Mintor
} // namespace Vantrelle
