// The previous generation's creation options, read from option files of
// version "3.0" and converted into the current model (Mintor/Options.h).
// It mirrors the current model section for section; it has no writer, since
// the engine never writes a "3.0" file. Differences from the current model:
// PageLayout accepts 0 to 3, and the constructor stores a custom paper of
// 1 x 1 mm where Reset stores 216 x 279.
#pragma once

#include <cstdint>
#include <string>

#include "Bastra/XML.h"
#include "Mintor/OptionNames.inc"

namespace Vantrelle {
namespace Mintor {
namespace G3 {

// Read one value element among the children of parent. Each first clears
// its output (empty text, false, 0, 0.0), then sets it and answers true only
// when the element exists and its text has the output's form. An empty
// numeric text fails with "Bastra::wrongParam".
bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, std::wstring& value);
bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, bool& value);
bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, int& value);
bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, double& value);

class Options
{
public:
    static constexpr const wchar_t* KEY_ROT = L"Mintor";
    static constexpr const wchar_t* ATR_ROT_VERSION = L"Version";
    static constexpr const wchar_t* VAL_ROT_VERSION = L"3.0";

    class Document
    {
    public:
        MINTOR_OPTION_NAMES_DOCUMENT

        void Reset() { *this = Document(); }
        bool operator==(const Document& other) const;
        bool operator!=(const Document& other) const { return !(*this == other); }
        void Load(const Bastra::XML::Node& parent);

        std::wstring GetTitle() const { return m_Title; }
        void SetTitle(const std::wstring& value) { m_Title = value; }
        std::wstring GetSubject() const { return m_Subject; }
        void SetSubject(const std::wstring& value) { m_Subject = value; }
        std::wstring GetAuthor() const { return m_Author; }
        void SetAuthor(const std::wstring& value) { m_Author = value; }
        std::wstring GetKeywords() const { return m_Keywords; }
        void SetKeywords(const std::wstring& value) { m_Keywords = value; }

    private:
        std::wstring m_Title;
        std::wstring m_Subject;
        std::wstring m_Author;
        std::wstring m_Keywords;
    };

    class Security
    {
    public:
        MINTOR_OPTION_NAMES_SECURITY

        void Reset() { *this = Security(); }
        bool operator==(const Security& other) const;
        bool operator!=(const Security& other) const { return !(*this == other); }
        void Load(const Bastra::XML::Node& parent);

        bool GetSecurePDF() const { return m_SecurePDF; }
        void SetSecurePDF(bool value) { m_SecurePDF = value; }
        std::string GetPasswordOpen() const { return m_PasswordOpen; }
        void SetPasswordOpen(const std::string& value);
        std::string GetPasswordChange() const { return m_PasswordChange; }
        void SetPasswordChange(const std::string& value);
        bool GetAllowPrint() const { return m_AllowPrint; }
        void SetAllowPrint(bool value) { m_AllowPrint = value; }
        bool GetAllowCopyContent() const { return m_AllowCopyContent; }
        void SetAllowCopyContent(bool value) { m_AllowCopyContent = value; }
        bool GetAllowModifyDocument() const { return m_AllowModifyDocument; }
        void SetAllowModifyDocument(bool value) { m_AllowModifyDocument = value; }
        bool GetAllowAddComments() const { return m_AllowAddComments; }
        void SetAllowAddComments(bool value) { m_AllowAddComments = value; }
        bool GetAllowFillForms() const { return m_AllowFillForms; }
        void SetAllowFillForms(bool value) { m_AllowFillForms = value; }
        bool GetAllowCopyContentForAccessibility() const { return m_AllowCopyContentForAccessibility; }
        void SetAllowCopyContentForAccessibility(bool value) { m_AllowCopyContentForAccessibility = value; }
        bool GetLowResPrintOnly() const { return m_LowResPrintOnly; }
        void SetLowResPrintOnly(bool value) { m_LowResPrintOnly = value; }
        bool GetAllowAssembleDocument() const { return m_AllowAssembleDocument; }
        void SetAllowAssembleDocument(bool value) { m_AllowAssembleDocument = value; }

    private:
        bool m_SecurePDF = false;
        std::string m_PasswordOpen;
        std::string m_PasswordChange;
        bool m_AllowPrint = true;
        bool m_AllowCopyContent = true;
        bool m_AllowModifyDocument = true;
        bool m_AllowAddComments = true;
        bool m_AllowFillForms = true;
        bool m_AllowCopyContentForAccessibility = true;
        bool m_LowResPrintOnly = false;
        bool m_AllowAssembleDocument = true;
    };

    class Page
    {
    public:
        MINTOR_OPTION_NAMES_PAGE

        enum PaperSize : std::int32_t
        {
#define MINTOR_PAPER(value, name, width, height) name = value,
#include "Mintor/PaperSizes.inc"
#undef MINTOR_PAPER
        };

        // Reset keeps 216 x 279 mm as the custom dimensions; the constructor
        // keeps 1 x 1 mm.
        void Reset();
        bool operator==(const Page& other) const;
        bool operator!=(const Page& other) const { return !(*this == other); }
        void Load(const Bastra::XML::Node& parent);

        bool GetResizePages() const { return m_ResizePages; }
        void SetResizePages(bool value) { m_ResizePages = value; }
        // The size; width and height in millimetres: the stored ones for the
        // custom size, the table's for a named size.
        PaperSize GetPaperSize(double& width, double& height) const;
        // A named size stores 1 x 1 mm and ignores the dimensions; the custom
        // size needs both from 1 to 100,000 mm.
        void SetPaperSize(PaperSize size, double width, double height);
        double GetPaperWidth() const { return m_PaperWidth; }
        double GetPaperHeight() const { return m_PaperHeight; }
        bool GetOrientationPortrait() const { return m_OrientationPortrait; }
        void SetOrientationPortrait(bool value) { m_OrientationPortrait = value; }
        int GetScale() const { return m_Scale; }
        void SetScale(int value);

    private:
        bool m_ResizePages = false;
        PaperSize m_PaperSize = PaperLetter;
        double m_PaperWidth = 1.0;
        double m_PaperHeight = 1.0;
        bool m_OrientationPortrait = true;
        int m_Scale = 100;
    };

    class Compression
    {
    public:
        MINTOR_OPTION_NAMES_COMPRESSION

        static constexpr std::int32_t PDF_IMG_RES_MIN = 10;
        static constexpr std::int32_t PDF_IMG_RES_MAX = 2400;

        enum ImageDownsample : std::int32_t
        {
            DownsampleNone = 0,
            DownsampleAverage = 1,
            DownsampleSubsample = 2,
            DownsampleBicubic = 3
        };
        enum CGImageCompression : std::int32_t
        {
            CompressionNone = 0,
            CompressionAuto = 1,
            CompressionJPEG = 2,
            CompressionFlate = 3,
            CompressionLZW = 4
        };
        enum ImageJPEGQuality : std::int32_t
        {
            QualityMinimum = 0,
            QualityLow = 1,
            QualityMedium = 2,
            QualityHigh = 3,
            QualityMaximum = 4
        };

        // The colour and the greyscale images share their fields.
        class ImageSection
        {
        public:
            MINTOR_OPTION_VARS_COLORIMAGES

            bool operator==(const ImageSection& other) const;
            bool operator!=(const ImageSection& other) const { return !(*this == other); }

            ImageDownsample GetDownsample() const { return m_Downsample; }
            void SetDownsample(ImageDownsample value);
            int GetResolution() const { return m_Resolution; }
            void SetResolution(int value);
            CGImageCompression GetCompression() const { return m_Compression; }
            void SetCompression(CGImageCompression value);
            ImageJPEGQuality GetQuality() const { return m_Quality; }
            void SetQuality(ImageJPEGQuality value);

        protected:
            void LoadFrom(const Bastra::XML::Node& parent, const wchar_t* key);

        private:
            ImageDownsample m_Downsample = DownsampleBicubic;
            int m_Resolution = 150;
            CGImageCompression m_Compression = CompressionAuto;
            ImageJPEGQuality m_Quality = QualityMedium;
        };

        class ColorImages : public ImageSection
        {
        public:
            MINTOR_OPTION_NAMES_COLORIMAGES
            void Reset() { *this = ColorImages(); }
            void Load(const Bastra::XML::Node& parent) { LoadFrom(parent, KEY); }
        };

        class GreyscaleImages : public ImageSection
        {
        public:
            MINTOR_OPTION_NAMES_GREYSCALEIMAGES
            void Reset() { *this = GreyscaleImages(); }
            void Load(const Bastra::XML::Node& parent) { LoadFrom(parent, KEY); }
        };

        class MonochromeImages
        {
        public:
            MINTOR_OPTION_NAMES_MONOCHROMEIMAGES

            enum Compression : std::int32_t
            {
                MonoNone = 0,
                MonoCCITT = 1,
                MonoRunLength = 2,
                MonoFlate = 3,
                MonoLZW = 4
            };

            void Reset() { *this = MonochromeImages(); }
            bool operator==(const MonochromeImages& other) const;
            bool operator!=(const MonochromeImages& other) const { return !(*this == other); }
            void Load(const Bastra::XML::Node& parent);

            ImageDownsample GetDownsample() const { return m_Downsample; }
            void SetDownsample(ImageDownsample value);
            int GetResolution() const { return m_Resolution; }
            void SetResolution(int value);
            Compression GetCompression() const { return m_Compression; }
            void SetCompression(Compression value);

        private:
            ImageDownsample m_Downsample = DownsampleBicubic;
            int m_Resolution = 300;
            Compression m_Compression = MonoLZW;
        };

        void Reset() { *this = Compression(); }
        bool operator==(const Compression& other) const;
        bool operator!=(const Compression& other) const { return !(*this == other); }
        void Load(const Bastra::XML::Node& parent);

        const ColorImages& GetColorImages() const { return m_ColorImages; }
        ColorImages& GetColorImages() { return m_ColorImages; }
        const GreyscaleImages& GetGreyscaleImages() const { return m_GreyscaleImages; }
        GreyscaleImages& GetGreyscaleImages() { return m_GreyscaleImages; }
        const MonochromeImages& GetMonochromeImages() const { return m_MonochromeImages; }
        MonochromeImages& GetMonochromeImages() { return m_MonochromeImages; }
        bool GetCompressText() const { return m_CompressText; }
        void SetCompressText(bool value) { m_CompressText = value; }

    private:
        ColorImages m_ColorImages;
        GreyscaleImages m_GreyscaleImages;
        MonochromeImages m_MonochromeImages;
        bool m_CompressText = true;
    };

    class Fonts
    {
    public:
        MINTOR_OPTION_NAMES_FONTS

        void Reset() { *this = Fonts(); }
        bool operator==(const Fonts& other) const;
        bool operator!=(const Fonts& other) const { return !(*this == other); }
        void Load(const Bastra::XML::Node& parent);

        bool GetEmbedAllFonts() const { return m_EmbedAllFonts; }
        void SetEmbedAllFonts(bool value) { m_EmbedAllFonts = value; }
        bool GetSubsetFonts() const { return m_SubsetFonts; }
        void SetSubsetFonts(bool value) { m_SubsetFonts = value; }
        int GetPercentage() const { return m_Percentage; }
        void SetPercentage(int value);
        std::wstring GetUseAlwaysList() const { return m_UseAlwaysList; }
        void SetUseAlwaysList(const std::wstring& value) { m_UseAlwaysList = value; }
        std::wstring GetUseNeverList() const { return m_UseNeverList; }
        void SetUseNeverList(const std::wstring& value) { m_UseNeverList = value; }

    private:
        bool m_EmbedAllFonts = true;
        bool m_SubsetFonts = true;
        int m_Percentage = 100;
        std::wstring m_UseAlwaysList;
        std::wstring m_UseNeverList;
    };

    class Color
    {
    public:
        MINTOR_OPTION_NAMES_COLOR

        enum ColorModel : std::int32_t
        {
            ColorModelRGB = 0,
            ColorModelCMYK = 1,
            ColorModelGray = 2
        };

        void Reset() { *this = Color(); }
        bool operator==(const Color& other) const;
        bool operator!=(const Color& other) const { return !(*this == other); }
        void Load(const Bastra::XML::Node& parent);

        bool GetConvertCMYK2RGB() const { return m_ConvertCMYK2RGB; }
        void SetConvertCMYK2RGB(bool value) { m_ConvertCMYK2RGB = value; }
        ColorModel GetColorModel() const { return m_ColorModel; }
        void SetColorModel(ColorModel value);

    private:
        bool m_ConvertCMYK2RGB = false;
        ColorModel m_ColorModel = ColorModelRGB;
    };

    class View
    {
    public:
        MINTOR_OPTION_NAMES_VIEW

        enum ZoomMode : std::int32_t
        {
            ZoomToPercentage = 0,
            ZoomFitPage = 1,
            ZoomFitWidth = 2
        };
        enum PageMode : std::int32_t
        {
            PageModeUseNone = 0,
            PageModeUseOutlines = 1,
            PageModeUseThumbs = 2,
            PageModeFullScreen = 3
        };
        enum PageModeAfterFullScreen : std::int32_t
        {
            AfterFullScreenUseNone = 0,
            AfterFullScreenUseOutlines = 1,
            AfterFullScreenUseThumbs = 2
        };
        // Only the first four layouts existed in this generation.
        enum PageLayout : std::int32_t
        {
            LayoutSinglePage = 0,
            LayoutOneColumn = 1,
            LayoutTwoColumnLeft = 2,
            LayoutTwoColumnRight = 3
        };

        void Reset() { *this = View(); }
        bool operator==(const View& other) const;
        bool operator!=(const View& other) const { return !(*this == other); }
        void Load(const Bastra::XML::Node& parent);

        int GetPageNumber() const { return m_PageNumber; }
        void SetPageNumber(int value);
        ZoomMode GetZoomMode() const { return m_ZoomMode; }
        void SetZoomMode(ZoomMode value);
        int GetZoomPercentage() const { return m_ZoomPercentage; }
        void SetZoomPercentage(int value);
        bool GetHideToolbar() const { return m_HideToolbar; }
        void SetHideToolbar(bool value) { m_HideToolbar = value; }
        bool GetHideMenubar() const { return m_HideMenubar; }
        void SetHideMenubar(bool value) { m_HideMenubar = value; }
        bool GetHideUI() const { return m_HideUI; }
        void SetHideUI(bool value) { m_HideUI = value; }
        bool GetResizeWindowToPageSize() const { return m_ResizeWindowToPageSize; }
        void SetResizeWindowToPageSize(bool value) { m_ResizeWindowToPageSize = value; }
        bool GetCenterWindow() const { return m_CenterWindow; }
        void SetCenterWindow(bool value) { m_CenterWindow = value; }
        bool GetShowTitle() const { return m_ShowTitle; }
        void SetShowTitle(bool value) { m_ShowTitle = value; }
        PageMode GetPageMode() const { return m_PageMode; }
        void SetPageMode(PageMode value);
        PageModeAfterFullScreen GetPageModeAfterFullScreen() const { return m_PageModeAfterFullScreen; }
        void SetPageModeAfterFullScreen(PageModeAfterFullScreen value);
        PageLayout GetPageLayout() const { return m_PageLayout; }
        void SetPageLayout(PageLayout value);

    private:
        int m_PageNumber = 1;
        ZoomMode m_ZoomMode = ZoomToPercentage;
        int m_ZoomPercentage = 100;
        bool m_HideToolbar = false;
        bool m_HideMenubar = false;
        bool m_HideUI = false;
        bool m_ResizeWindowToPageSize = false;
        bool m_CenterWindow = false;
        bool m_ShowTitle = true;
        PageMode m_PageMode = PageModeUseNone;
        PageModeAfterFullScreen m_PageModeAfterFullScreen = AfterFullScreenUseNone;
        PageLayout m_PageLayout = LayoutSinglePage;
    };

    class Misc
    {
    public:
        MINTOR_OPTION_NAMES_MISC

        void Reset() { *this = Misc(); }
        bool operator==(const Misc& other) const;
        bool operator!=(const Misc& other) const { return !(*this == other); }
        void Load(const Bastra::XML::Node& parent);

        bool GetRetainHyperlinks() const { return m_RetainHyperlinks; }
        void SetRetainHyperlinks(bool value) { m_RetainHyperlinks = value; }
        bool GetRetainBookmarks() const { return m_RetainBookmarks; }
        void SetRetainBookmarks(bool value) { m_RetainBookmarks = value; }
        bool GetRetainComments() const { return m_RetainComments; }
        void SetRetainComments(bool value) { m_RetainComments = value; }
        bool GetConvertHeadingsToBookmarks() const { return m_ConvertHeadingsToBookmarks; }
        void SetConvertHeadingsToBookmarks(bool value) { m_ConvertHeadingsToBookmarks = value; }
        bool GetExcelPrintEntireWorkbook() const { return m_ExcelPrintEntireWorkbook; }
        void SetExcelPrintEntireWorkbook(bool value) { m_ExcelPrintEntireWorkbook = value; }
        std::wstring GetMergeBeforeList() const { return m_MergeBeforeList; }
        void SetMergeBeforeList(const std::wstring& value) { m_MergeBeforeList = value; }
        std::wstring GetMergeAfterList() const { return m_MergeAfterList; }
        void SetMergeAfterList(const std::wstring& value) { m_MergeAfterList = value; }

    private:
        bool m_RetainHyperlinks = false;
        bool m_RetainBookmarks = false;
        bool m_RetainComments = false;
        bool m_ConvertHeadingsToBookmarks = false;
        bool m_ExcelPrintEntireWorkbook = false;
        std::wstring m_MergeBeforeList;
        std::wstring m_MergeAfterList;
    };

    Options() = default;
    Options(const Options& other) = default;
    Options& operator=(const Options& other) = default;
    virtual ~Options() = default;

    void Reset();
    bool operator==(const Options& other) const;
    bool operator!=(const Options& other) const { return !(*this == other); }

    // Reads a root element whose "Version" reads exactly "3.0"; other values
    // or none fail with "Mintor::ERR_FILE_WRONG_FORMAT". Values the element
    // does not give keep what the object holds.
    void Load(const Bastra::XML::Node& root);
    // Reads the file at the path: Reset, then the root-element load.
    void Load(const std::wstring& path);

    const Document& GetDocument() const { return m_Document; }
    Document& GetDocument() { return m_Document; }
    const Security& GetSecurity() const { return m_Security; }
    Security& GetSecurity() { return m_Security; }
    const Page& GetPage() const { return m_Page; }
    Page& GetPage() { return m_Page; }
    const Compression& GetCompression() const { return m_Compression; }
    Compression& GetCompression() { return m_Compression; }
    const Fonts& GetFonts() const { return m_Fonts; }
    Fonts& GetFonts() { return m_Fonts; }
    const Color& GetColor() const { return m_Color; }
    Color& GetColor() { return m_Color; }
    const View& GetView() const { return m_View; }
    View& GetView() { return m_View; }
    const Misc& GetMisc() const { return m_Misc; }
    Misc& GetMisc() { return m_Misc; }

private:
    Document m_Document;
    Security m_Security;
    Page m_Page;
    Compression m_Compression;
    Fonts m_Fonts;
    Color m_Color;
    View m_View;
    Misc m_Misc;
};

} // namespace G3
} // namespace Mintor
} // namespace Vantrelle
