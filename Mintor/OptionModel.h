// The sections of the creation options, defined once for both generations
// of the option model: the current one (Mintor::Options, files of version
// "4.0") and the previous one (Mintor::G3::Options, files of version "3.0",
// read and converted, never written). The generations have the same
// elements, fields, defaults and reading rules; the few rules in which they
// differ are the template argument (OptionGeneration below).
//
// Every setter with a range tests its argument before it stores anything; a
// rejected value throws one "Mintor::ERR_WRONG_PARAM" record (normally with
// the value as its data item) and leaves the field as it was. Flags and
// texts are stored as given.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "Bastra/XML.h"
#include "Mintor/OptionNames.inc"

namespace Vantrelle {
namespace Mintor {

namespace OptionGeneration {

// The current generation: written and read as version "4.0".
struct Current
{
    static constexpr const wchar_t* VERSION = L"4.0";
    // The last page layout (two pages, odd pages right).
    static constexpr std::int32_t PAGE_LAYOUT_MAX = 5;
    // The custom paper dimensions of a new object, in millimetres.
    static constexpr double NEW_PAPER_WIDTH = 216.0;
    static constexpr double NEW_PAPER_HEIGHT = 279.0;
    // Whether a refused scale is named in the error.
    static constexpr bool SCALE_ERROR_NAMES_VALUE = true;
};

// The previous generation: files of version "3.0", only ever read. It knew
// four page layouts, a new object held a custom paper of 1 x 1 mm, and a
// refused scale was reported without its value.
struct Legacy
{
    static constexpr const wchar_t* VERSION = L"3.0";
    static constexpr std::int32_t PAGE_LAYOUT_MAX = 3;
    static constexpr double NEW_PAPER_WIDTH = 1.0;
    static constexpr double NEW_PAPER_HEIGHT = 1.0;
    static constexpr bool SCALE_ERROR_NAMES_VALUE = false;
};

} // namespace OptionGeneration

// Converts the previous generation into the current one (OptionsLegacy.cpp);
// it writes the sections' fields as stored, past the setters.
struct LegacyConversion;

template <typename Generation>
class OptionModel;

// The model whose sections convert into those of a generation: the previous
// generation's for the current one, none (void) for the previous one. The
// second argument only puts off the lookup until a conversion is used.
template <typename Generation, typename Delay>
struct PreviousOptionModel
{
    using type = void;
};
template <typename Delay>
struct PreviousOptionModel<OptionGeneration::Current, Delay>
{
    using type = OptionModel<OptionGeneration::Legacy>;
};

// A section's constructor from and assignment from its twin of the previous
// generation, which only the current generation's sections have. The
// conversion itself is one ConvertLegacy overload per section (declared
// after the model).
#define MINTOR_LEGACY_TWIN(Section, TwinPath)                                                          \
    template <typename Twin, typename = std::enable_if_t<std::is_same<                                 \
                                 Twin, typename PreviousOptionModel<Generation, Twin>::type::TwinPath>::value>> \
    Section(const Twin& legacy)                                                                        \
        : Section()                                                                                    \
    {                                                                                                  \
        ConvertLegacy(legacy, *this);                                                                  \
    }                                                                                                  \
    template <typename Twin, typename = std::enable_if_t<std::is_same<                                 \
                                 Twin, typename PreviousOptionModel<Generation, Twin>::type::TwinPath>::value>> \
    Section& operator=(const Twin& legacy)                                                             \
    {                                                                                                  \
        ConvertLegacy(legacy, *this);                                                                  \
        return *this;                                                                                  \
    }

// The eight sections of one generation, in file order. Both generations are
// instantiated in OptionModel.cpp; the writer (every Save, and
// Security::Keep for the credential store) only for the current one, in
// OptionsFile.cpp, so a legacy section has nothing to write with.
template <typename Generation>
class OptionModel
{
public:
    static constexpr const wchar_t* KEY_ROT = L"Mintor";
    static constexpr const wchar_t* ATR_ROT_VERSION = L"Version";
    static constexpr const wchar_t* VAL_ROT_VERSION = Generation::VERSION;

    class Document
    {
    public:
        MINTOR_OPTION_NAMES_DOCUMENT

        Document() = default;
        MINTOR_LEGACY_TWIN(Document, Document)

        void Reset() { *this = Document(); }
        bool operator==(const Document& other) const;
        bool operator!=(const Document& other) const { return !(*this == other); }
        void Load(const Bastra::XML::Node& parent);
        void Save(Bastra::XML::Node& parent) const;

        std::wstring GetTitle() const { return m_Title; }
        void SetTitle(const std::wstring& value) { m_Title = value; }
        std::wstring GetSubject() const { return m_Subject; }
        void SetSubject(const std::wstring& value) { m_Subject = value; }
        std::wstring GetAuthor() const { return m_Author; }
        void SetAuthor(const std::wstring& value) { m_Author = value; }
        std::wstring GetKeywords() const { return m_Keywords; }
        void SetKeywords(const std::wstring& value) { m_Keywords = value; }

    private:
        friend struct LegacyConversion;

        std::wstring m_Title;
        std::wstring m_Subject;
        std::wstring m_Author;
        std::wstring m_Keywords;
    };

    class Security
    {
    public:
        MINTOR_OPTION_NAMES_SECURITY

        Security() = default;
        MINTOR_LEGACY_TWIN(Security, Security)

        // The attribute of a password element that says whether the
        // password is kept in the credential store ("true" or "false").
        static constexpr const wchar_t* ATR_KEPT = L"Kept";

        // Gives the password kept elsewhere for a password element that is
        // present but empty; false when there is none.
        using PasswordLookup = std::function<bool(const wchar_t* element, std::string& password)>;

        // What became of a password's copy in the credential store. Not an
        // option: it travels with copies of the set, but is neither compared
        // nor written as a value.
        enum PasswordKeeping : std::int32_t
        {
            // No password, or one the store holds as far as is known.
            KeepingNormal = 0,
            // The loaded file names the password as kept, but the store did
            // not give it: the password is held empty, and a conversion that
            // asks for encryption fails rather than encrypt without it.
            KeepingUnreadable = 1,
            // The password is held here, but the store did not take it at
            // the last save: it is lost when the program ends.
            KeepingRefused = 2,
        };

        void Reset() { *this = Security(); }
        bool operator==(const Security& other) const;
        bool operator!=(const Security& other) const { return !(*this == other); }
        // Passwords from their elements alone.
        void Load(const Bastra::XML::Node& parent);
        // The load of an option file whose passwords are kept in the
        // credential store under the name file: a password element that is
        // present but empty takes what the lookup gives. A password the file
        // names as kept that the lookup does not give becomes unreadable,
        // and then SecurePDF stays as the file has it.
        void Load(const Bastra::XML::Node& parent, const PasswordLookup& lookup, const std::wstring& file);
        void Save(Bastra::XML::Node& parent) const;
        // Keeps the passwords in the credential store under the name file:
        // an empty one removes its entry, an unreadable one leaves its entry
        // alone. Records what the store did in the keeping states (they
        // describe the store, not the options, so this is const) and throws
        // one "Mintor::ERR_FILE_SAVE" record per password the store did not
        // take: the reason, the element's name and the file.
        void Keep(const std::wstring& file) const;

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

        // Setting a password makes its keeping normal again.
        PasswordKeeping GetPasswordOpenKeeping() const { return m_PasswordOpenKeeping; }
        PasswordKeeping GetPasswordChangeKeeping() const { return m_PasswordChangeKeeping; }
        // The name under which the unreadable passwords were looked up (the
        // option file's full path); empty when none is unreadable.
        std::wstring GetUnreadablePasswordsFile() const { return m_UnreadablePasswordsFile; }

    private:
        friend struct LegacyConversion;

        // The reading both loads share: lookup gives the password for an
        // element that is present but empty.
        void LoadFrom(const Bastra::XML::Node& parent, const PasswordLookup& lookup);
        void MarkUnreadable(const wchar_t* element, const std::wstring& file);
        // A password was set: what the store did with the old one is over.
        void Replaced(PasswordKeeping& keeping);

        bool m_SecurePDF = false;
        std::string m_PasswordOpen;
        std::string m_PasswordChange;
        mutable PasswordKeeping m_PasswordOpenKeeping = KeepingNormal;
        mutable PasswordKeeping m_PasswordChangeKeeping = KeepingNormal;
        std::wstring m_UnreadablePasswordsFile;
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

        Page() = default;
        MINTOR_LEGACY_TWIN(Page, Page)

        enum PaperSize : std::int32_t
        {
#define MINTOR_PAPER(value, name, width, height, widthPoints, heightPoints) name = value,
#include "Mintor/PaperSizes.inc"
#undef MINTOR_PAPER
        };

        // Letter with the custom dimensions 216 x 279 mm (a new object keeps
        // its generation's dimensions).
        void Reset();
        bool operator==(const Page& other) const;
        bool operator!=(const Page& other) const { return !(*this == other); }
        void Load(const Bastra::XML::Node& parent);
        void Save(Bastra::XML::Node& parent) const;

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
        friend struct LegacyConversion;

        bool m_ResizePages = false;
        PaperSize m_PaperSize = PaperLetter;
        double m_PaperWidth = Generation::NEW_PAPER_WIDTH;
        double m_PaperHeight = Generation::NEW_PAPER_HEIGHT;
        bool m_OrientationPortrait = true;
        int m_Scale = 100;
    };

    class Compression
    {
    public:
        MINTOR_OPTION_NAMES_COMPRESSION

        Compression() = default;
        MINTOR_LEGACY_TWIN(Compression, Compression)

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
            void SaveTo(Bastra::XML::Node& parent, const wchar_t* key) const;

        private:
            friend struct LegacyConversion;

            ImageDownsample m_Downsample = DownsampleBicubic;
            int m_Resolution = 150;
            CGImageCompression m_Compression = CompressionAuto;
            ImageJPEGQuality m_Quality = QualityMedium;
        };

        class ColorImages : public ImageSection
        {
        public:
            MINTOR_OPTION_NAMES_COLORIMAGES

            ColorImages() = default;
            MINTOR_LEGACY_TWIN(ColorImages, Compression::ColorImages)
            bool operator==(const ColorImages& other) const { return ImageSection::operator==(other); }
            bool operator!=(const ColorImages& other) const { return !(*this == other); }
            void Reset() { *this = ColorImages(); }
            void Load(const Bastra::XML::Node& parent) { this->LoadFrom(parent, KEY); }
            void Save(Bastra::XML::Node& parent) const;
        };

        class GreyscaleImages : public ImageSection
        {
        public:
            MINTOR_OPTION_NAMES_GREYSCALEIMAGES

            GreyscaleImages() = default;
            MINTOR_LEGACY_TWIN(GreyscaleImages, Compression::GreyscaleImages)
            bool operator==(const GreyscaleImages& other) const { return ImageSection::operator==(other); }
            bool operator!=(const GreyscaleImages& other) const { return !(*this == other); }
            void Reset() { *this = GreyscaleImages(); }
            void Load(const Bastra::XML::Node& parent) { this->LoadFrom(parent, KEY); }
            void Save(Bastra::XML::Node& parent) const;
        };

        class MonochromeImages
        {
        public:
            MINTOR_OPTION_NAMES_MONOCHROMEIMAGES

            MonochromeImages() = default;
            MINTOR_LEGACY_TWIN(MonochromeImages, Compression::MonochromeImages)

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
            void Save(Bastra::XML::Node& parent) const;

            ImageDownsample GetDownsample() const { return m_Downsample; }
            void SetDownsample(ImageDownsample value);
            int GetResolution() const { return m_Resolution; }
            void SetResolution(int value);
            Compression GetCompression() const { return m_Compression; }
            void SetCompression(Compression value);

        private:
            friend struct LegacyConversion;

            ImageDownsample m_Downsample = DownsampleBicubic;
            int m_Resolution = 300;
            Compression m_Compression = MonoLZW;
        };

        void Reset() { *this = Compression(); }
        bool operator==(const Compression& other) const;
        bool operator!=(const Compression& other) const { return !(*this == other); }
        void Load(const Bastra::XML::Node& parent);
        void Save(Bastra::XML::Node& parent) const;

        const ColorImages& GetColorImages() const { return m_ColorImages; }
        ColorImages& GetColorImages() { return m_ColorImages; }
        const GreyscaleImages& GetGreyscaleImages() const { return m_GreyscaleImages; }
        GreyscaleImages& GetGreyscaleImages() { return m_GreyscaleImages; }
        const MonochromeImages& GetMonochromeImages() const { return m_MonochromeImages; }
        MonochromeImages& GetMonochromeImages() { return m_MonochromeImages; }
        bool GetCompressText() const { return m_CompressText; }
        void SetCompressText(bool value) { m_CompressText = value; }

    private:
        friend struct LegacyConversion;

        ColorImages m_ColorImages;
        GreyscaleImages m_GreyscaleImages;
        MonochromeImages m_MonochromeImages;
        bool m_CompressText = true;
    };

    class Fonts
    {
    public:
        MINTOR_OPTION_NAMES_FONTS

        Fonts() = default;
        MINTOR_LEGACY_TWIN(Fonts, Fonts)

        void Reset() { *this = Fonts(); }
        bool operator==(const Fonts& other) const;
        bool operator!=(const Fonts& other) const { return !(*this == other); }
        void Load(const Bastra::XML::Node& parent);
        void Save(Bastra::XML::Node& parent) const;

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
        friend struct LegacyConversion;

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

        Color() = default;
        MINTOR_LEGACY_TWIN(Color, Color)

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
        void Save(Bastra::XML::Node& parent) const;

        bool GetConvertCMYK2RGB() const { return m_ConvertCMYK2RGB; }
        void SetConvertCMYK2RGB(bool value) { m_ConvertCMYK2RGB = value; }
        ColorModel GetColorModel() const { return m_ColorModel; }
        void SetColorModel(ColorModel value);

    private:
        friend struct LegacyConversion;

        bool m_ConvertCMYK2RGB = false;
        ColorModel m_ColorModel = ColorModelRGB;
    };

    class View
    {
    public:
        MINTOR_OPTION_NAMES_VIEW

        View() = default;
        MINTOR_LEGACY_TWIN(View, View)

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
        // The setter takes the layouts up to the generation's last one.
        enum PageLayout : std::int32_t
        {
            LayoutSinglePage = 0,
            LayoutOneColumn = 1,
            LayoutTwoColumnLeft = 2,
            LayoutTwoColumnRight = 3,
            LayoutTwoPageLeft = 4,
            LayoutTwoPageRight = 5
        };

        void Reset() { *this = View(); }
        bool operator==(const View& other) const;
        bool operator!=(const View& other) const { return !(*this == other); }
        void Load(const Bastra::XML::Node& parent);
        void Save(Bastra::XML::Node& parent) const;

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
        friend struct LegacyConversion;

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

        Misc() = default;
        MINTOR_LEGACY_TWIN(Misc, Misc)

        void Reset() { *this = Misc(); }
        bool operator==(const Misc& other) const;
        bool operator!=(const Misc& other) const { return !(*this == other); }
        void Load(const Bastra::XML::Node& parent);
        void Save(Bastra::XML::Node& parent) const;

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
        friend struct LegacyConversion;

        bool m_RetainHyperlinks = false;
        bool m_RetainBookmarks = false;
        bool m_RetainComments = false;
        bool m_ConvertHeadingsToBookmarks = false;
        bool m_ExcelPrintEntireWorkbook = false;
        std::wstring m_MergeBeforeList;
        std::wstring m_MergeAfterList;
    };

    OptionModel() = default;
    OptionModel(const OptionModel& other) = default;
    OptionModel& operator=(const OptionModel& other) = default;
    virtual ~OptionModel() = default;

    // Every section back to its defaults.
    void Reset();
    bool operator==(const OptionModel& other) const;
    bool operator!=(const OptionModel& other) const { return !(*this == other); }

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

protected:
    // Reads the eight sections of a root element in file order; the
    // security section through the caller's function, which chooses where
    // passwords may come from.
    void LoadSections(const Bastra::XML::Node& root, const std::function<void(Security&)>& loadSecurity);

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

#undef MINTOR_LEGACY_TWIN

// The previous generation's sections converted into the current ones
// (OptionsLegacy.cpp), what the sections' constructors from and assignments
// from their legacy twins do. Fields are converted one by one in their table
// order, so a failure leaves the earlier ones converted; a legacy value
// without a current counterpart fails with "Mintor::ERR_INCONSISTENCY".
using LegacyOptionModel = OptionModel<OptionGeneration::Legacy>;
using CurrentOptionModel = OptionModel<OptionGeneration::Current>;
void ConvertLegacy(const LegacyOptionModel::Document& legacy, CurrentOptionModel::Document& to);
void ConvertLegacy(const LegacyOptionModel::Security& legacy, CurrentOptionModel::Security& to);
void ConvertLegacy(const LegacyOptionModel::Page& legacy, CurrentOptionModel::Page& to);
void ConvertLegacy(const LegacyOptionModel::Compression& legacy, CurrentOptionModel::Compression& to);
void ConvertLegacy(const LegacyOptionModel::Compression::ColorImages& legacy,
                   CurrentOptionModel::Compression::ColorImages& to);
void ConvertLegacy(const LegacyOptionModel::Compression::GreyscaleImages& legacy,
                   CurrentOptionModel::Compression::GreyscaleImages& to);
void ConvertLegacy(const LegacyOptionModel::Compression::MonochromeImages& legacy,
                   CurrentOptionModel::Compression::MonochromeImages& to);
void ConvertLegacy(const LegacyOptionModel::Fonts& legacy, CurrentOptionModel::Fonts& to);
void ConvertLegacy(const LegacyOptionModel::Color& legacy, CurrentOptionModel::Color& to);
void ConvertLegacy(const LegacyOptionModel::View& legacy, CurrentOptionModel::View& to);
void ConvertLegacy(const LegacyOptionModel::Misc& legacy, CurrentOptionModel::Misc& to);

} // namespace Mintor
} // namespace Vantrelle
