#include "Mintor/Options.h"

#include <tuple>

#include "Mintor/ErrorCodes.h"
#include "Mintor/OptionReading.h"
#include "Mintor/OptionRules.h"

namespace Vantrelle {
namespace Mintor {
namespace {

// Without a lookup, passwords come from their elements alone.
bool NoKeptPassword(const wchar_t*, std::string&)
{
    return false;
}

} // namespace

// ---- Document ----

bool Options::Document::operator==(const Document& o) const
{
    return std::tie(m_Title, m_Subject, m_Author, m_Keywords) ==
           std::tie(o.m_Title, o.m_Subject, o.m_Author, o.m_Keywords);
}

void Options::Document::Load(const Bastra::XML::Node& parent)
{
    OptionReading::LoadDocument(*this, parent);
}

// ---- Security ----

bool Options::Security::operator==(const Security& o) const
{
    return std::tie(m_SecurePDF, m_PasswordOpen, m_PasswordChange, m_AllowPrint, m_AllowCopyContent,
                    m_AllowModifyDocument, m_AllowAddComments, m_AllowFillForms,
                    m_AllowCopyContentForAccessibility, m_LowResPrintOnly, m_AllowAssembleDocument) ==
           std::tie(o.m_SecurePDF, o.m_PasswordOpen, o.m_PasswordChange, o.m_AllowPrint,
                    o.m_AllowCopyContent, o.m_AllowModifyDocument, o.m_AllowAddComments,
                    o.m_AllowFillForms, o.m_AllowCopyContentForAccessibility, o.m_LowResPrintOnly,
                    o.m_AllowAssembleDocument);
}

void Options::Security::SetPasswordOpen(const std::string& value)
{
    MINTOR_CHECK_PASSWORD(value);
    m_PasswordOpen = value;
}

void Options::Security::SetPasswordChange(const std::string& value)
{
    MINTOR_CHECK_PASSWORD(value);
    m_PasswordChange = value;
}

void Options::Security::Load(const Bastra::XML::Node& parent)
{
    OptionReading::LoadSecurity(*this, parent, NoKeptPassword);
}

void Options::Security::Load(const Bastra::XML::Node& parent, const PasswordLookup& lookup)
{
    OptionReading::LoadSecurity(*this, parent, lookup);
}

// ---- Page ----

bool Options::Page::operator==(const Page& o) const
{
    return std::tie(m_ResizePages, m_PaperSize, m_PaperWidth, m_PaperHeight, m_OrientationPortrait,
                    m_Scale) == std::tie(o.m_ResizePages, o.m_PaperSize, o.m_PaperWidth,
                                         o.m_PaperHeight, o.m_OrientationPortrait, o.m_Scale);
}

Options::Page::PaperSize Options::Page::GetPaperSize(double& width, double& height) const
{
    if (!OptionRules::GetNamedPaperDimensions(m_PaperSize, width, height)) {
        width = m_PaperWidth;
        height = m_PaperHeight;
    }
    return m_PaperSize;
}

void Options::Page::SetPaperSize(PaperSize size, double width, double height)
{
    MINTOR_CHECK_PAPER(size, width, height);
    m_PaperSize = size;
    m_PaperWidth = width;
    m_PaperHeight = height;
}

void Options::Page::SetScale(int value)
{
    MINTOR_CHECK_RANGE(value, 1, 10000);
    m_Scale = value;
}

void Options::Page::Load(const Bastra::XML::Node& parent)
{
    OptionReading::LoadPage(*this, parent);
}

// ---- Compression ----

bool Options::Compression::ImageSection::operator==(const ImageSection& o) const
{
    return std::tie(m_Downsample, m_Resolution, m_Compression, m_Quality) ==
           std::tie(o.m_Downsample, o.m_Resolution, o.m_Compression, o.m_Quality);
}

void Options::Compression::ImageSection::SetDownsample(ImageDownsample value)
{
    MINTOR_CHECK_RANGE(value, 0, 3);
    m_Downsample = value;
}

void Options::Compression::ImageSection::SetResolution(int value)
{
    MINTOR_CHECK_RANGE(value, PDF_IMG_RES_MIN, PDF_IMG_RES_MAX);
    m_Resolution = value;
}

void Options::Compression::ImageSection::SetCompression(CGImageCompression value)
{
    MINTOR_CHECK_RANGE(value, 0, 4);
    m_Compression = value;
}

void Options::Compression::ImageSection::SetQuality(ImageJPEGQuality value)
{
    MINTOR_CHECK_RANGE(value, 0, 4);
    m_Quality = value;
}

void Options::Compression::ImageSection::LoadFrom(const Bastra::XML::Node& parent, const wchar_t* key)
{
    OptionReading::LoadImages(*this, parent, key);
}

bool Options::Compression::MonochromeImages::operator==(const MonochromeImages& o) const
{
    return std::tie(m_Downsample, m_Resolution, m_Compression) ==
           std::tie(o.m_Downsample, o.m_Resolution, o.m_Compression);
}

void Options::Compression::MonochromeImages::SetDownsample(ImageDownsample value)
{
    MINTOR_CHECK_RANGE(value, 0, 3);
    m_Downsample = value;
}

void Options::Compression::MonochromeImages::SetResolution(int value)
{
    MINTOR_CHECK_RANGE(value, PDF_IMG_RES_MIN, PDF_IMG_RES_MAX);
    m_Resolution = value;
}

void Options::Compression::MonochromeImages::SetCompression(Compression value)
{
    MINTOR_CHECK_RANGE(value, 0, 4);
    m_Compression = value;
}

void Options::Compression::MonochromeImages::Load(const Bastra::XML::Node& parent)
{
    OptionReading::LoadMonochromeImages(*this, parent);
}

bool Options::Compression::operator==(const Compression& o) const
{
    return m_ColorImages == o.m_ColorImages && m_GreyscaleImages == o.m_GreyscaleImages &&
           m_MonochromeImages == o.m_MonochromeImages && m_CompressText == o.m_CompressText;
}

void Options::Compression::Load(const Bastra::XML::Node& parent)
{
    OptionReading::LoadCompression(*this, parent);
}

// ---- Fonts ----

bool Options::Fonts::operator==(const Fonts& o) const
{
    return std::tie(m_EmbedAllFonts, m_SubsetFonts, m_Percentage, m_UseAlwaysList, m_UseNeverList) ==
           std::tie(o.m_EmbedAllFonts, o.m_SubsetFonts, o.m_Percentage, o.m_UseAlwaysList,
                    o.m_UseNeverList);
}

void Options::Fonts::SetPercentage(int value)
{
    MINTOR_CHECK_RANGE(value, 1, 100);
    m_Percentage = value;
}

void Options::Fonts::Load(const Bastra::XML::Node& parent)
{
    OptionReading::LoadFonts(*this, parent);
}

// ---- Color ----

bool Options::Color::operator==(const Color& o) const
{
    return m_ConvertCMYK2RGB == o.m_ConvertCMYK2RGB && m_ColorModel == o.m_ColorModel;
}

void Options::Color::SetColorModel(ColorModel value)
{
    MINTOR_CHECK_RANGE(value, 0, 2);
    m_ColorModel = value;
}

void Options::Color::Load(const Bastra::XML::Node& parent)
{
    OptionReading::LoadColor(*this, parent);
}

// ---- View ----

bool Options::View::operator==(const View& o) const
{
    return std::tie(m_PageNumber, m_ZoomMode, m_ZoomPercentage, m_HideToolbar, m_HideMenubar,
                    m_HideUI, m_ResizeWindowToPageSize, m_CenterWindow, m_ShowTitle, m_PageMode,
                    m_PageModeAfterFullScreen, m_PageLayout) ==
           std::tie(o.m_PageNumber, o.m_ZoomMode, o.m_ZoomPercentage, o.m_HideToolbar,
                    o.m_HideMenubar, o.m_HideUI, o.m_ResizeWindowToPageSize, o.m_CenterWindow,
                    o.m_ShowTitle, o.m_PageMode, o.m_PageModeAfterFullScreen, o.m_PageLayout);
}

void Options::View::SetPageNumber(int value)
{
    MINTOR_CHECK_RANGE(value, 1, 1000000000);
    m_PageNumber = value;
}

void Options::View::SetZoomMode(ZoomMode value)
{
    MINTOR_CHECK_RANGE(value, 0, 2);
    m_ZoomMode = value;
}

void Options::View::SetZoomPercentage(int value)
{
    MINTOR_CHECK_RANGE(value, 10, 800);
    m_ZoomPercentage = value;
}

void Options::View::SetPageMode(PageMode value)
{
    MINTOR_CHECK_RANGE(value, 0, 3);
    m_PageMode = value;
}

void Options::View::SetPageModeAfterFullScreen(PageModeAfterFullScreen value)
{
    MINTOR_CHECK_RANGE(value, 0, 2);
    m_PageModeAfterFullScreen = value;
}

void Options::View::SetPageLayout(PageLayout value)
{
    MINTOR_CHECK_RANGE(value, 0, 5);
    m_PageLayout = value;
}

void Options::View::Load(const Bastra::XML::Node& parent)
{
    OptionReading::LoadView(*this, parent);
}

// ---- Misc ----

bool Options::Misc::operator==(const Misc& o) const
{
    return std::tie(m_RetainHyperlinks, m_RetainBookmarks, m_RetainComments,
                    m_ConvertHeadingsToBookmarks, m_ExcelPrintEntireWorkbook, m_MergeBeforeList,
                    m_MergeAfterList) ==
           std::tie(o.m_RetainHyperlinks, o.m_RetainBookmarks, o.m_RetainComments,
                    o.m_ConvertHeadingsToBookmarks, o.m_ExcelPrintEntireWorkbook,
                    o.m_MergeBeforeList, o.m_MergeAfterList);
}

void Options::Misc::Load(const Bastra::XML::Node& parent)
{
    OptionReading::LoadMisc(*this, parent);
}

// ---- Options ----

void Options::Reset()
{
    m_Document.Reset();
    m_Security.Reset();
    m_Page.Reset();
    m_Compression.Reset();
    m_Fonts.Reset();
    m_Color.Reset();
    m_View.Reset();
    m_Misc.Reset();
}

bool Options::operator==(const Options& o) const
{
    return m_Document == o.m_Document && m_Security == o.m_Security && m_Page == o.m_Page &&
           m_Compression == o.m_Compression && m_Fonts == o.m_Fonts && m_Color == o.m_Color &&
           m_View == o.m_View && m_Misc == o.m_Misc;
}

} // namespace Mintor
} // namespace Vantrelle
