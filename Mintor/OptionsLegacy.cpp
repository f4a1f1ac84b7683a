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

// Reads the legacy sections through their getters and writes the current
// ones as stored: values are not checked again, and the paper keeps its
// stored dimensions.
struct LegacyConversion
{
    using Old = G3::Options;
    using New = Options;

    // The four texts are copied with no test, so an empty legacy text also replaces what the
    // target held.
    static void Convert(const Old::Document& legacy, New::Document& to)
    {
        to.m_Title = legacy.GetTitle();
        to.m_Subject = legacy.GetSubject();
        to.m_Author = legacy.GetAuthor();
        to.m_Keywords = legacy.GetKeywords();
    }

    // No flag is derived from another: AllowPrint false with LowResPrintOnly true arrives as the
    // same pair.
    static void Convert(const Old::Security& legacy, New::Security& to)
    {
        to.m_SecurePDF = legacy.GetSecurePDF();
        // The legacy setters applied the same password rules.
        to.m_PasswordOpen = legacy.GetPasswordOpen();
        to.m_PasswordChange = legacy.GetPasswordChange();
        // Legacy files hold their passwords themselves: nothing comes from
        // the credential store.
        to.m_PasswordOpenKeeping = New::Security::KeepingNormal;
        to.m_PasswordChangeKeeping = New::Security::KeepingNormal;
        // The target may have been loaded earlier with kept passwords that could not be read.
        // Without this reset, the file name from that load would stay beside the new legacy
        // passwords.
        to.m_UnreadablePasswordsFile.clear();
        to.m_AllowPrint = legacy.GetAllowPrint();
        to.m_AllowCopyContent = legacy.GetAllowCopyContent();
        to.m_AllowModifyDocument = legacy.GetAllowModifyDocument();
        to.m_AllowAddComments = legacy.GetAllowAddComments();
        to.m_AllowFillForms = legacy.GetAllowFillForms();
        to.m_AllowCopyContentForAccessibility = legacy.GetAllowCopyContentForAccessibility();
        to.m_LowResPrintOnly = legacy.GetLowResPrintOnly();
        to.m_AllowAssembleDocument = legacy.GetAllowAssembleDocument();
    }

    static void Convert(const Old::Page& legacy, New::Page& to)
    {
        to.m_ResizePages = legacy.GetResizePages();
        double width = 0;
        double height = 0;
        // Only the returned kind is used; the dimensions to store come from the separate getters
        // further down.
        const Old::Page::PaperSize size = legacy.GetPaperSize(width, height);
        if (!OptionRules::IsPaperSize(size))
            MINTOR_THROW(ERR_INCONSISTENCY, static_cast<int>(size));
        // The cast carries the number over unchanged, so both generations must number their paper
        // sizes alike. The test above has to come first, because the cast would silently accept a
        // number that is no paper size.
        to.m_PaperSize = static_cast<New::Page::PaperSize>(size);
        // As stored, not as the table gives a named size.
        to.m_PaperWidth = legacy.GetPaperWidth();
        to.m_PaperHeight = legacy.GetPaperHeight();
        to.m_OrientationPortrait = legacy.GetOrientationPortrait();
        to.m_Scale = legacy.GetScale();
    }

    // Serves both the colour and the greyscale sections, which have no overload of their own, so a
    // change here affects both.
    static void Convert(const Old::Compression::ImageSection& legacy, New::Compression::ImageSection& to)
    {
        using C = New::Compression;
        // The macro reads the getter once for the range test and again only for the error data. A
        // stored 3 passes; a stored 4 throws ERR_INCONSISTENCY carrying 4, before resolution,
        // compression or quality is written.
        to.m_Downsample = MINTOR_LEGACY_ENUM(C::ImageDownsample, legacy.GetDownsample(), 0, 3);
        to.m_Resolution = legacy.GetResolution();
        // The legacy "automatic" compression has no counterpart that behaves
        // the same; it becomes no compression.
        const Old::Compression::CGImageCompression compression = legacy.GetCompression();
        // The automatic value is tested before the range check, so it becomes CompressionNone
        // whatever its number is. Other values must lie in 0 to 4 and keep their number, which
        // requires the enumerators of both generations to agree in value.
        to.m_Compression = compression == Old::Compression::CompressionAuto
                               ? C::CompressionNone
                               : MINTOR_LEGACY_ENUM(C::CGImageCompression, compression, 0, 4);
        to.m_Quality = MINTOR_LEGACY_ENUM(C::ImageJPEGQuality, legacy.GetQuality(), 0, 4);
    }

    // Monochrome images have their own compression enumeration, hence a separate overload. No
    // automatic value is mapped here, so a number outside 0 to 4 fails after downsampling and
    // resolution are already set.
    static void Convert(const Old::Compression::MonochromeImages& legacy, New::Compression::MonochromeImages& to)
    {
        using C = New::Compression;
        to.m_Downsample = MINTOR_LEGACY_ENUM(C::ImageDownsample, legacy.GetDownsample(), 0, 3);
        to.m_Resolution = legacy.GetResolution();
        to.m_Compression = MINTOR_LEGACY_ENUM(C::MonochromeImages::Compression, legacy.GetCompression(), 0, 4);
    }

    // The image sections differ in type between the generations, so assigning one is itself a
    // conversion that can throw. If the greyscale section fails, the colour section and the text
    // flag are already new while the monochrome section keeps its old values.
    static void Convert(const Old::Compression& legacy, New::Compression& to)
    {
        to.m_ColorImages = legacy.GetColorImages();
        to.m_CompressText = legacy.GetCompressText();
        to.m_GreyscaleImages = legacy.GetGreyscaleImages();
        to.m_MonochromeImages = legacy.GetMonochromeImages();
    }

    static void Convert(const Old::Fonts& legacy, New::Fonts& to)
    {
        to.m_EmbedAllFonts = legacy.GetEmbedAllFonts();
        to.m_SubsetFonts = legacy.GetSubsetFonts();
        // Taken over as stored, with no range check.
        to.m_Percentage = legacy.GetPercentage();
        to.m_UseAlwaysList = legacy.GetUseAlwaysList();
        to.m_UseNeverList = legacy.GetUseNeverList();
    }

    static void Convert(const Old::Color& legacy, New::Color& to)
    {
        to.m_ConvertCMYK2RGB = legacy.GetConvertCMYK2RGB();
        // Legacy numbers 0, 1 and 2 pass; a 3 throws after the CMYK flag above has already been
        // written.
        to.m_ColorModel = MINTOR_LEGACY_ENUM(New::Color::ColorModel, legacy.GetColorModel(), 0, 2);
    }

    static void Convert(const Old::View& legacy, New::View& to)
    {
        using V = New::View;
        to.m_PageNumber = legacy.GetPageNumber();
        to.m_ZoomMode = MINTOR_LEGACY_ENUM(V::ZoomMode, legacy.GetZoomMode(), 0, 2);
        to.m_ZoomPercentage = legacy.GetZoomPercentage();
        to.m_HideToolbar = legacy.GetHideToolbar();
        to.m_HideMenubar = legacy.GetHideMenubar();
        to.m_HideUI = legacy.GetHideUI();
        to.m_ResizeWindowToPageSize = legacy.GetResizeWindowToPageSize();
        to.m_CenterWindow = legacy.GetCenterWindow();
        to.m_ShowTitle = legacy.GetShowTitle();
        to.m_PageMode = MINTOR_LEGACY_ENUM(V::PageMode, legacy.GetPageMode(), 0, 3);
        // The range is one shorter than for the page mode above: a stored 3 is accepted there and
        // rejected here, while the page layout still has its old value.
        to.m_PageModeAfterFullScreen =
            MINTOR_LEGACY_ENUM(V::PageModeAfterFullScreen, legacy.GetPageModeAfterFullScreen(), 0, 2);
        // The two-page layouts have no legacy counterpart.
        to.m_PageLayout = MINTOR_LEGACY_ENUM(V::PageLayout, legacy.GetPageLayout(), 0, 3);
    }

    // No enumeration is converted here, so this overload has no range check that could raise
    // ERR_INCONSISTENCY.
    static void Convert(const Old::Misc& legacy, New::Misc& to)
    {
        to.m_RetainHyperlinks = legacy.GetRetainHyperlinks();
        to.m_RetainBookmarks = legacy.GetRetainBookmarks();
        to.m_RetainComments = legacy.GetRetainComments();
        to.m_ConvertHeadingsToBookmarks = legacy.GetConvertHeadingsToBookmarks();
        to.m_ExcelPrintEntireWorkbook = legacy.GetExcelPrintEntireWorkbook();
        to.m_MergeBeforeList = legacy.GetMergeBeforeList();
        to.m_MergeAfterList = legacy.GetMergeAfterList();
    }
};

// Defines one free function for a section that has the same name in both models; overload
// resolution then picks the matching Convert. A nested name such as Compression::ColorImages works
// because the argument is placed after the model's scope.
#define MINTOR_CONVERT_LEGACY(Section)                                                                \
    void ConvertLegacy(const LegacyOptionModel::Section& legacy, CurrentOptionModel::Section& to)     \
    {                                                                                                 \
        LegacyConversion::Convert(legacy, to);                                                        \
    }
MINTOR_CONVERT_LEGACY(Document)
MINTOR_CONVERT_LEGACY(Security)
MINTOR_CONVERT_LEGACY(Page)
MINTOR_CONVERT_LEGACY(Compression)
MINTOR_CONVERT_LEGACY(Compression::ColorImages)
MINTOR_CONVERT_LEGACY(Compression::GreyscaleImages)
MINTOR_CONVERT_LEGACY(Compression::MonochromeImages)
MINTOR_CONVERT_LEGACY(Fonts)
MINTOR_CONVERT_LEGACY(Color)
MINTOR_CONVERT_LEGACY(View)
MINTOR_CONVERT_LEGACY(Misc)
#undef MINTOR_CONVERT_LEGACY

Options::Options(const G3::Options& legacy)
{
    *this = legacy;
}

// Sections are converted in this order and nothing is rolled back. If the legacy colour model is
// 3, Color throws: Document to Fonts are already replaced, while View and Misc keep their former
// contents. In the constructor, which runs this same code, the exception means that no object
// results.
Options& Options::operator=(const G3::Options& legacy)
{
    GetDocument() = legacy.GetDocument();
    GetSecurity() = legacy.GetSecurity();
    GetPage() = legacy.GetPage();
    GetCompression() = legacy.GetCompression();
    GetFonts() = legacy.GetFonts();
    GetColor() = legacy.GetColor();
    GetView() = legacy.GetView();
    GetMisc() = legacy.GetMisc();
    return *this;
}

} // namespace Mintor
} // namespace Vantrelle
