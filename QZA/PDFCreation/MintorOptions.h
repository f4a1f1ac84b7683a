// The application's handle on the creation engine's options: it owns one
// engine options object, keeps it in "Options.Mintor.mintort" through the
// engine's own reader and writer (passwords stay in the credential store),
// and offers one facade per engine section in Qt types. Every facade member
// turns a failure into an error box (ShowErrorDialog) instead of an
// exception, so the options dialog can set values one after another.
//
// GetInstance() is the current set; each job works on its own copy. The
// facades and the error boxes tie these objects to the GUI thread; a
// creation thread reads only GetOptions() of its own copy.
#pragma once

#include <QString>

#include "Mintor/Options.h"
#include "QZA/PDFCreation/OptionsWrapper.h"

namespace Vantrelle {
namespace QZA {

class MintorOptions : public OptionsWrapper
{
public:
    static constexpr const char* FileName = "Options.Mintor.mintort";
    // The file in the user data folder that keeps the passwords of option
    // files when the program is told to keep them in a file instead of the
    // desktop's secret service (Mintor::FileCredentialStore).
    static constexpr const char* PasswordFileName = "Passwords.Mintor";

    class Document
    {
    public:
        explicit Document(Mintor::Options::Document& section);

        QString GetTitle() const;
        void SetTitle(const QString& value);
        QString GetSubject() const;
        void SetSubject(const QString& value);
        QString GetAuthor() const;
        void SetAuthor(const QString& value);
        QString GetKeywords() const;
        void SetKeywords(const QString& value);

    private:
        Mintor::Options::Document& m_Section;
    };

    class Security
    {
    public:
        explicit Security(Mintor::Options::Security& section);

        bool GetSecurePDF() const;
        void SetSecurePDF(bool value);
        // Handed to the engine as UTF-8 bytes, so its length and character
        // checks count bytes.
        QString GetPasswordOpen() const;
        void SetPasswordOpen(const QString& value);
        QString GetPasswordChange() const;
        void SetPasswordChange(const QString& value);
        bool GetAllowPrint() const;
        void SetAllowPrint(bool value);
        bool GetAllowCopyContent() const;
        void SetAllowCopyContent(bool value);
        bool GetAllowModifyDocument() const;
        void SetAllowModifyDocument(bool value);
        bool GetAllowAddComments() const;
        void SetAllowAddComments(bool value);
        bool GetAllowFillForms() const;
        void SetAllowFillForms(bool value);
        bool GetAllowCopyContentForAccessibility() const;
        void SetAllowCopyContentForAccessibility(bool value);
        bool GetLowResPrintOnly() const;
        void SetLowResPrintOnly(bool value);
        bool GetAllowAssembleDocument() const;
        void SetAllowAssembleDocument(bool value);
        // Whether the credential store gave or took each password
        // (Mintor::Options::Security::PasswordKeeping); setting a password
        // makes its keeping normal again.
        Mintor::Options::Security::PasswordKeeping GetPasswordOpenKeeping() const;
        Mintor::Options::Security::PasswordKeeping GetPasswordChangeKeeping() const;

    private:
        Mintor::Options::Security& m_Section;
    };

    class Page
    {
    public:
        explicit Page(Mintor::Options::Page& section);

        bool GetResizePages() const;
        void SetResizePages(bool value);
        // The size, and its width and height in millimetres.
        Mintor::Options::Page::PaperSize GetPaperSize(double& width, double& height) const;
        void SetPaperSize(Mintor::Options::Page::PaperSize size, double width, double height);
        bool GetOrientationPortrait() const;
        void SetOrientationPortrait(bool value);
        int GetScale() const;
        void SetScale(int value);

    private:
        Mintor::Options::Page& m_Section;
    };

    class Compression
    {
    public:
        // What the colour and the greyscale images share.
        class ImageSection
        {
        public:
            explicit ImageSection(Mintor::Options::Compression::ImageSection& section);

            Mintor::Options::Compression::ImageDownsample GetDownsample() const;
            void SetDownsample(Mintor::Options::Compression::ImageDownsample value);
            Mintor::Options::Compression::CGImageCompression GetCompression() const;
            void SetCompression(Mintor::Options::Compression::CGImageCompression value);
            int GetResolution() const;
            void SetResolution(int value);
            Mintor::Options::Compression::ImageJPEGQuality GetQuality() const;
            void SetQuality(Mintor::Options::Compression::ImageJPEGQuality value);

        private:
            Mintor::Options::Compression::ImageSection& m_Section;
        };

        class ColorImages : public ImageSection
        {
        public:
            explicit ColorImages(Mintor::Options::Compression::ColorImages& section);
        };

        class GreyscaleImages : public ImageSection
        {
        public:
            explicit GreyscaleImages(Mintor::Options::Compression::GreyscaleImages& section);
        };

        class MonochromeImages
        {
        public:
            explicit MonochromeImages(Mintor::Options::Compression::MonochromeImages& section);

            Mintor::Options::Compression::ImageDownsample GetDownsample() const;
            void SetDownsample(Mintor::Options::Compression::ImageDownsample value);
            Mintor::Options::Compression::MonochromeImages::Compression GetCompression() const;
            void SetCompression(Mintor::Options::Compression::MonochromeImages::Compression value);
            int GetResolution() const;
            void SetResolution(int value);

        private:
            Mintor::Options::Compression::MonochromeImages& m_Section;
        };

        explicit Compression(Mintor::Options::Compression& section);

        bool GetCompressText() const;
        void SetCompressText(bool value);

        const ColorImages& GetColorImages() const { return m_ColorImages; }
        ColorImages& GetColorImages() { return m_ColorImages; }
        const GreyscaleImages& GetGreyscaleImages() const { return m_GreyscaleImages; }
        GreyscaleImages& GetGreyscaleImages() { return m_GreyscaleImages; }
        const MonochromeImages& GetMonochromeImages() const { return m_MonochromeImages; }
        MonochromeImages& GetMonochromeImages() { return m_MonochromeImages; }

    private:
        Mintor::Options::Compression& m_Section;
        ColorImages m_ColorImages;
        GreyscaleImages m_GreyscaleImages;
        MonochromeImages m_MonochromeImages;
    };

    class Fonts
    {
    public:
        explicit Fonts(Mintor::Options::Fonts& section);

        bool GetEmbedAllFonts() const;
        void SetEmbedAllFonts(bool value);
        bool GetSubsetFonts() const;
        void SetSubsetFonts(bool value);
        int GetPercentage() const;
        void SetPercentage(int value);
        QString GetUseAlwaysList() const;
        void SetUseAlwaysList(const QString& value);
        QString GetUseNeverList() const;
        void SetUseNeverList(const QString& value);

    private:
        Mintor::Options::Fonts& m_Section;
    };

    class Color
    {
    public:
        explicit Color(Mintor::Options::Color& section);

        bool GetConvertCMYK2RGB() const;
        void SetConvertCMYK2RGB(bool value);
        Mintor::Options::Color::ColorModel GetColorModel() const;
        void SetColorModel(Mintor::Options::Color::ColorModel value);

    private:
        Mintor::Options::Color& m_Section;
    };

    class View
    {
    public:
        explicit View(Mintor::Options::View& section);

        int GetPageNumber() const;
        void SetPageNumber(int value);
        Mintor::Options::View::ZoomMode GetZoomMode() const;
        void SetZoomMode(Mintor::Options::View::ZoomMode value);
        int GetZoomPercentage() const;
        void SetZoomPercentage(int value);
        bool GetHideToolbar() const;
        void SetHideToolbar(bool value);
        bool GetHideMenubar() const;
        void SetHideMenubar(bool value);
        bool GetHideUI() const;
        void SetHideUI(bool value);
        bool GetResizeWindowToPageSize() const;
        void SetResizeWindowToPageSize(bool value);
        bool GetCenterWindow() const;
        void SetCenterWindow(bool value);
        bool GetShowTitle() const;
        void SetShowTitle(bool value);
        Mintor::Options::View::PageMode GetPageMode() const;
        void SetPageMode(Mintor::Options::View::PageMode value);
        Mintor::Options::View::PageModeAfterFullScreen GetPageModeAfterFullScreen() const;
        void SetPageModeAfterFullScreen(Mintor::Options::View::PageModeAfterFullScreen value);
        Mintor::Options::View::PageLayout GetPageLayout() const;
        void SetPageLayout(Mintor::Options::View::PageLayout value);

    private:
        Mintor::Options::View& m_Section;
    };

    class Misc
    {
    public:
        explicit Misc(Mintor::Options::Misc& section);

        bool GetRetainHyperlinks() const;
        void SetRetainHyperlinks(bool value);
        bool GetRetainBookmarks() const;
        void SetRetainBookmarks(bool value);
        bool GetRetainComments() const;
        void SetRetainComments(bool value);
        bool GetConvertHeadingsToBookmarks() const;
        void SetConvertHeadingsToBookmarks(bool value);
        bool GetExcelPrintEntireWorkbook() const;
        void SetExcelPrintEntireWorkbook(bool value);
        QString GetMergeBeforeList() const;
        void SetMergeBeforeList(const QString& value);
        QString GetMergeAfterList() const;
        void SetMergeAfterList(const QString& value);

    private:
        Mintor::Options::Misc& m_Section;
    };

    // The engine's defaults.
    MintorOptions();
    // Copies the engine options; the facades bind to the copy's own.
    MintorOptions(const MintorOptions& other);
    // Copies every engine option; the file name and the bindings stay.
    MintorOptions& operator=(const MintorOptions& other);
    MintorOptions& operator=(MintorOptions&& other);
    ~MintorOptions() override;

    // Equal when the engine options are; the file names do not count.
    bool operator==(const MintorOptions& other) const;
    bool operator!=(const MintorOptions& other) const { return !(*this == other); }

    static MintorOptions* GetInstance();

    // Writes the file at the path, replacing an existing one only once the
    // new file is complete (a failure keeps the old file); then keeps the
    // passwords in the credential store under the path. Throws; a password
    // the store does not take is an error after the file is written, and
    // its keeping becomes KeepingRefused.
    void SaveTo(const QString& path) const override;
    // Reads the file at the path (the older file version too). All or
    // nothing: on failure every option stays as it was. Throws.
    void LoadFrom(const QString& path) override;

    const Document& GetDocument() const { return m_DocumentFacade; }
    Document& GetDocument() { return m_DocumentFacade; }
    const Security& GetSecurity() const { return m_SecurityFacade; }
    Security& GetSecurity() { return m_SecurityFacade; }
    const Page& GetPage() const { return m_PageFacade; }
    Page& GetPage() { return m_PageFacade; }
    const Compression& GetCompression() const { return m_CompressionFacade; }
    Compression& GetCompression() { return m_CompressionFacade; }
    const Fonts& GetFonts() const { return m_FontsFacade; }
    Fonts& GetFonts() { return m_FontsFacade; }
    const Color& GetColor() const { return m_ColorFacade; }
    Color& GetColor() { return m_ColorFacade; }
    const View& GetView() const { return m_ViewFacade; }
    View& GetView() { return m_ViewFacade; }
    const Misc& GetMisc() const { return m_MiscFacade; }
    Misc& GetMisc() { return m_MiscFacade; }

    // The engine options, handed to a conversion.
    const Mintor::Options& GetOptions() const { return m_Options; }
    Mintor::Options& GetOptions() { return m_Options; }

private:
    void CopyOptions(const MintorOptions& other);

    // The engine keeps custom paper dimensions only for the custom paper
    // size: a named size, loaded from a file, stores 1 x 1 in their place.
    // The dimensions the file held are kept here and written back while the
    // options still hold a named size with that placeholder, so that saving
    // options that were read changes none of them.
    struct KeptPaperDimensions
    {
        std::wstring width;
        std::wstring height;
    };
    void KeepPaperDimensions(const std::wstring& path, const Mintor::Options& loaded);
    void WriteKeptPaperDimensions(Bastra::XML::Node& root) const;

    Mintor::Options m_Options;
    KeptPaperDimensions m_KeptPaper;
    Document m_DocumentFacade;
    Security m_SecurityFacade;
    Page m_PageFacade;
    Compression m_CompressionFacade;
    Fonts m_FontsFacade;
    Color m_ColorFacade;
    View m_ViewFacade;
    Misc m_MiscFacade;
};

} // namespace QZA
} // namespace Vantrelle
