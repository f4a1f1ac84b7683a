/*
 * Gives Qt callers access to an engine option set, Mintor::Options, through one facade for each
 * section. A facade holds a reference into m_Options, converts strings on the way and runs most
 * engine calls through RunGuarded(), which shows a failure in an error box. SaveTo() and
 * LoadFrom() let their errors reach the caller instead. They also carry along the paper dimensions
 * of a file whose paper size is not custom, which m_KeptPaper holds between a load and a later
 * save. Copies share nothing with their source: each object's facades refer to its own m_Options.
 */
#include "QZA/PDFCreation/MintorOptions.h"

#include <QDir>
#include <QFileInfo>

#include "Bastra/XML.h"
#include "Mintor/ErrorCodes.h"
#include "Mintor/OptionsXML.h"
#include "QZA/Common/ErrorDialog.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/PDFCreation/Options.h"

namespace Vantrelle {
namespace QZA {
namespace {

const char* const FileLanguage = "en-CA";

// Runs one facade member's work; a failure becomes an error box and never
// reaches the caller.
template <typename Work>
void RunGuarded(const char* function, unsigned int line, Work&& work)
{
    // The error list is caught first because it already says what went wrong and where. Anything
    // else has no record of its own, so one is made from the function and line passed in. Callers
    // give __PRETTY_FUNCTION__ outside the lambda, so it names the facade member and not the
    // lambda.
    try {
        work();
    } catch (const Bastra::Errors& errors) {
        ShowErrorDialog(errors, nullptr);
    } catch (...) {
        ShowErrorDialog(Bastra::Errors(Bastra::Error(Bastra::ErrorInfo(GetErrorCodeString(ERR_UNKNOWN)), function,
                                                     line)),
                        nullptr);
    }
}

QString FromWide(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

std::wstring ToWide(const QString& text)
{
    return text.toStdWString();
}

// Passwords reach the engine as their UTF-8 bytes.
QString FromUtf8(const std::string& bytes)
{
    // The length is passed along, so the text does not stop at a zero byte as it would with a
    // plain C string.
    return QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
}

// The reverse of FromUtf8(). A password's length in bytes can exceed its length in characters: "é"
// is one character and two bytes, C3 A9.
std::string ToUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

// A getter and a setter over one engine function pair, with the value
// converted on the way in and out.
#define QZA_FACADE_MEMBER(Facade, Name, Type, FromEngine, ToEngine)                                       \
    Type MintorOptions::Facade::Get##Name() const                                                         \
    {                                                                                                     \
        Type result{};                                                                                    \
        RunGuarded(__PRETTY_FUNCTION__, __LINE__, [&] { result = FromEngine(m_Section.Get##Name()); });   \
        return result;                                                                                    \
    }                                                                                                     \
    void MintorOptions::Facade::Set##Name(const Type& value)                                              \
    {                                                                                                     \
        RunGuarded(__PRETTY_FUNCTION__, __LINE__, [&] { m_Section.Set##Name(ToEngine(value)); });         \
    }
// The same pair for values that need no conversion; the setter takes its argument by value. In
// both macros the result starts as Type{}, so a getter that fails returns false, 0 or the zero
// enum value after the error box, and the caller cannot tell that from a real value.
#define QZA_FACADE_VALUE(Facade, Name, Type)                                                               \
    Type MintorOptions::Facade::Get##Name() const                                                         \
    {                                                                                                     \
        Type result{};                                                                                    \
        RunGuarded(__PRETTY_FUNCTION__, __LINE__, [&] { result = m_Section.Get##Name(); });               \
        return result;                                                                                    \
    }                                                                                                     \
    void MintorOptions::Facade::Set##Name(Type value)                                                     \
    {                                                                                                     \
        RunGuarded(__PRETTY_FUNCTION__, __LINE__, [&] { m_Section.Set##Name(value); });                   \
    }
// FromEngine and ToEngine are the names of the two converters, put in as they are and called
// around the engine's getter and setter.
#define QZA_FACADE_TEXT(Facade, Name) QZA_FACADE_MEMBER(Facade, Name, QString, FromWide, ToWide)
#define QZA_FACADE_PASSWORD(Facade, Name) QZA_FACADE_MEMBER(Facade, Name, QString, FromUtf8, ToUtf8)

// ---- Document ----

MintorOptions::Document::Document(Mintor::Options::Document& section)
    : m_Section(section)
{
}

// Each line defines two members: Title gives GetTitle() and SetTitle(), which call the engine
// section's functions of the same names. The names are joined by the preprocessor, so a text
// search for GetTitle does not find them here. Both members report this one line on failure, and
// the function name tells them apart.
QZA_FACADE_TEXT(Document, Title)
QZA_FACADE_TEXT(Document, Subject)
QZA_FACADE_TEXT(Document, Author)
QZA_FACADE_TEXT(Document, Keywords)

// ---- Security ----

MintorOptions::Security::Security(Mintor::Options::Security& section)
    : m_Section(section)
{
}

// The two passwords must stay with the password macro; the text macro would hand over wide strings
// in place of UTF-8 bytes.
QZA_FACADE_VALUE(Security, SecurePDF, bool)
QZA_FACADE_PASSWORD(Security, PasswordOpen)
QZA_FACADE_PASSWORD(Security, PasswordChange)
QZA_FACADE_VALUE(Security, AllowPrint, bool)
QZA_FACADE_VALUE(Security, AllowCopyContent, bool)
QZA_FACADE_VALUE(Security, AllowModifyDocument, bool)
QZA_FACADE_VALUE(Security, AllowAddComments, bool)
QZA_FACADE_VALUE(Security, AllowFillForms, bool)
QZA_FACADE_VALUE(Security, AllowCopyContentForAccessibility, bool)
QZA_FACADE_VALUE(Security, LowResPrintOnly, bool)
QZA_FACADE_VALUE(Security, AllowAssembleDocument, bool)

Mintor::Options::Security::PasswordKeeping MintorOptions::Security::GetPasswordOpenKeeping() const
{
    return m_Section.GetPasswordOpenKeeping();
}

Mintor::Options::Security::PasswordKeeping MintorOptions::Security::GetPasswordChangeKeeping() const
{
    return m_Section.GetPasswordChangeKeeping();
}

// ---- Page ----

MintorOptions::Page::Page(Mintor::Options::Page& section)
    : m_Section(section)
{
}

QZA_FACADE_VALUE(Page, ResizePages, bool)
QZA_FACADE_VALUE(Page, OrientationPortrait, bool)
QZA_FACADE_VALUE(Page, Scale, int)

Mintor::Options::Page::PaperSize MintorOptions::Page::GetPaperSize(double& width, double& height) const
{
    // One result and two outputs do not fit the macros, so this pair is written out. The engine
    // fills width and height through the captured references; after a failure the zero enum value
    // is returned and the two numbers are whatever they held by then.
    Mintor::Options::Page::PaperSize result{};
    RunGuarded(__PRETTY_FUNCTION__, __LINE__, [&] { result = m_Section.GetPaperSize(width, height); });
    return result;
}

void MintorOptions::Page::SetPaperSize(Mintor::Options::Page::PaperSize size, double width, double height)
{
    // The size and both dimensions go to the engine in one call, so they are set together.
    RunGuarded(__PRETTY_FUNCTION__, __LINE__, [&] { m_Section.SetPaperSize(size, width, height); });
}

// ---- Compression ----

MintorOptions::Compression::ImageSection::ImageSection(Mintor::Options::Compression::ImageSection& section)
    : m_Section(section)
{
}

// These members are defined once on ImageSection and serve both the colour and the greyscale
// facade, whose constructors only pass their section down to it.
QZA_FACADE_VALUE(Compression::ImageSection, Downsample, Mintor::Options::Compression::ImageDownsample)
QZA_FACADE_VALUE(Compression::ImageSection, Compression, Mintor::Options::Compression::CGImageCompression)
QZA_FACADE_VALUE(Compression::ImageSection, Resolution, int)
QZA_FACADE_VALUE(Compression::ImageSection, Quality, Mintor::Options::Compression::ImageJPEGQuality)

MintorOptions::Compression::ColorImages::ColorImages(Mintor::Options::Compression::ColorImages& section)
    : ImageSection(section)
{
}

MintorOptions::Compression::GreyscaleImages::GreyscaleImages(Mintor::Options::Compression::GreyscaleImages& section)
    : ImageSection(section)
{
}

// Not built on ImageSection: monochrome images have a compression enum of their own, so this
// facade keeps its own section reference and its own set of accessors.
MintorOptions::Compression::MonochromeImages::MonochromeImages(
    Mintor::Options::Compression::MonochromeImages& section)
    : m_Section(section)
{
}

QZA_FACADE_VALUE(Compression::MonochromeImages, Downsample, Mintor::Options::Compression::ImageDownsample)
QZA_FACADE_VALUE(Compression::MonochromeImages, Compression,
                 Mintor::Options::Compression::MonochromeImages::Compression)
QZA_FACADE_VALUE(Compression::MonochromeImages, Resolution, int)

MintorOptions::Compression::Compression(Mintor::Options::Compression& section)
    : m_Section(section)
    , m_ColorImages(section.GetColorImages())
    , m_GreyscaleImages(section.GetGreyscaleImages())
    , m_MonochromeImages(section.GetMonochromeImages())
{
}

// The only value held by the compression section itself; the image settings are reached through
// the three nested facades that the constructor above binds.
QZA_FACADE_VALUE(Compression, CompressText, bool)

// ---- Fonts ----

MintorOptions::Fonts::Fonts(Mintor::Options::Fonts& section)
    : m_Section(section)
{
}

QZA_FACADE_VALUE(Fonts, EmbedAllFonts, bool)
QZA_FACADE_VALUE(Fonts, SubsetFonts, bool)
QZA_FACADE_VALUE(Fonts, Percentage, int)
QZA_FACADE_TEXT(Fonts, UseAlwaysList)
QZA_FACADE_TEXT(Fonts, UseNeverList)

// ---- Color ----

MintorOptions::Color::Color(Mintor::Options::Color& section)
    : m_Section(section)
{
}

QZA_FACADE_VALUE(Color, ConvertCMYK2RGB, bool)
QZA_FACADE_VALUE(Color, ColorModel, Mintor::Options::Color::ColorModel)

// ---- View ----

MintorOptions::View::View(Mintor::Options::View& section)
    : m_Section(section)
{
}

QZA_FACADE_VALUE(View, PageNumber, int)
QZA_FACADE_VALUE(View, ZoomMode, Mintor::Options::View::ZoomMode)
QZA_FACADE_VALUE(View, ZoomPercentage, int)
QZA_FACADE_VALUE(View, HideToolbar, bool)
QZA_FACADE_VALUE(View, HideMenubar, bool)
QZA_FACADE_VALUE(View, HideUI, bool)
QZA_FACADE_VALUE(View, ResizeWindowToPageSize, bool)
QZA_FACADE_VALUE(View, CenterWindow, bool)
QZA_FACADE_VALUE(View, ShowTitle, bool)
QZA_FACADE_VALUE(View, PageMode, Mintor::Options::View::PageMode)
QZA_FACADE_VALUE(View, PageModeAfterFullScreen, Mintor::Options::View::PageModeAfterFullScreen)
QZA_FACADE_VALUE(View, PageLayout, Mintor::Options::View::PageLayout)

// ---- Misc ----

MintorOptions::Misc::Misc(Mintor::Options::Misc& section)
    : m_Section(section)
{
}

QZA_FACADE_VALUE(Misc, RetainHyperlinks, bool)
QZA_FACADE_VALUE(Misc, RetainBookmarks, bool)
QZA_FACADE_VALUE(Misc, RetainComments, bool)
QZA_FACADE_VALUE(Misc, ConvertHeadingsToBookmarks, bool)
QZA_FACADE_VALUE(Misc, ExcelPrintEntireWorkbook, bool)
QZA_FACADE_TEXT(Misc, MergeBeforeList)
QZA_FACADE_TEXT(Misc, MergeAfterList)

#undef QZA_FACADE_PASSWORD
#undef QZA_FACADE_TEXT
#undef QZA_FACADE_VALUE
#undef QZA_FACADE_MEMBER

// ---- MintorOptions ----

MintorOptions::MintorOptions()
    : OptionsWrapper(QLatin1String(FileName))
    , m_DocumentFacade(m_Options.GetDocument())
    , m_SecurityFacade(m_Options.GetSecurity())
    , m_PageFacade(m_Options.GetPage())
    , m_CompressionFacade(m_Options.GetCompression())
    , m_FontsFacade(m_Options.GetFonts())
    , m_ColorFacade(m_Options.GetColor())
    , m_ViewFacade(m_Options.GetView())
    , m_MiscFacade(m_Options.GetMisc())
{
}

// The facades are bound afresh to this object's sections. Copied from the other object, they would
// go on reading and changing its options. Members are initialised in the order of their
// declaration, whatever the order of this list, so m_Options has to be declared before the
// facades.
MintorOptions::MintorOptions(const MintorOptions& other)
    : OptionsWrapper(other)
    , m_Options(other.m_Options)
    , m_KeptPaper(other.m_KeptPaper)
    , m_DocumentFacade(m_Options.GetDocument())
    , m_SecurityFacade(m_Options.GetSecurity())
    , m_PageFacade(m_Options.GetPage())
    , m_CompressionFacade(m_Options.GetCompression())
    , m_FontsFacade(m_Options.GetFonts())
    , m_ColorFacade(m_Options.GetColor())
    , m_ViewFacade(m_Options.GetView())
    , m_MiscFacade(m_Options.GetMisc())
{
}

MintorOptions::~MintorOptions() = default;

void MintorOptions::CopyOptions(const MintorOptions& other)
{
    // The facades are left out on purpose, as they already refer to this object's m_Options. If
    // the first assignment throws, the kept paper dimensions stay as they were and the failure
    // ends in an error box, so neither assignment operator learns of it.
    RunGuarded(__PRETTY_FUNCTION__, __LINE__, [&] {
        m_Options = other.m_Options;
        m_KeptPaper = other.m_KeptPaper;
    });
}

MintorOptions& MintorOptions::operator=(const MintorOptions& other)
{
    OptionsWrapper::operator=(other);
    // Guards only the copying of the option set; the base assignment above runs for
    // self-assignment too.
    if (this != &other)
        CopyOptions(other);
    return *this;
}

// Copies in spite of its signature: the named parameter is an lvalue and CopyOptions() takes a
// const reference, so the source keeps its values.
MintorOptions& MintorOptions::operator=(MintorOptions&& other)
{
    OptionsWrapper::operator=(other);
    if (this != &other)
        CopyOptions(other);
    return *this;
}

bool MintorOptions::operator==(const MintorOptions& other) const
{
    if (!OptionsWrapper::operator==(other))
        return false;
    // Stays false when the comparison throws, so sets that could not be compared count as
    // different. The kept paper dimensions are not compared: two sets that differ only in them are
    // equal.
    bool equal = false;
    RunGuarded(__PRETTY_FUNCTION__, __LINE__, [&] { equal = m_Options == other.m_Options; });
    return equal;
}

MintorOptions* MintorOptions::GetInstance()
{
    // Made on the first call and shared by all callers, who get a pointer to a static object and
    // must not delete it.
    static MintorOptions instance;
    return &instance;
}

void MintorOptions::SaveTo(const QString& path) const
{
    // The engine's own save refuses an empty path the same way.
    if (path.isEmpty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    const std::wstring nativePath = QDir::toNativeSeparators(path).toStdWString();
    Bastra::XML::Doc doc(Mintor::Options::KEY_ROT, FileLanguage);
    Bastra::XML::Node root = doc.GetRootNode();
    m_Options.Save(root);
    // Has to come after Save(), because it changes values inside the page element and does nothing
    // while that element is missing.
    WriteKeptPaperDimensions(root);
    // The old file is replaced only once the new one is complete; the
    // passwords follow the file into the store only once it is written.
    try {
        doc.SaveReplace(nativePath);
    } catch (Bastra::Errors& errors) {
        // Caught by non-const reference so that the record is added to the very list in flight,
        // which the bare throw then passes on. Being last, it is the record GetFailureReason()
        // would put into words.
        errors.push_back(QZA_ERROR(ERR_FILE_SAVE, path.toStdWString()));
        throw;
    }
    // A password the store does not take is reported; the set remembers it
    // as not kept, for the options dialog to say so.
    m_Options.KeepPasswords(nativePath);
}

void MintorOptions::LoadFrom(const QString& path)
{
    CheckOptionFileReadable(path);
    // Read into a fresh object so that a file failing half-way changes
    // nothing here.
    Mintor::Options loaded;
    const std::wstring nativePath = QDir::toNativeSeparators(path).toStdWString();
    loaded.Load(nativePath);
    m_Options = loaded;
    // Needs the path as well as the loaded set, because it reads the numbers from the file a
    // second time.
    KeepPaperDimensions(nativePath, loaded);
}

void MintorOptions::KeepPaperDimensions(const std::wstring& path, const Mintor::Options& loaded)
{
    using Page = Mintor::Options::Page;
    // Cleared first, so that no early return below leaves dimensions from a file loaded before.
    m_KeptPaper = KeptPaperDimensions();
    double width = 0;
    double height = 0;
    // A custom size uses its dimensions, so they already live in the option set and are saved with
    // it. Only for the other sizes is there something to keep aside.
    if (loaded.GetPage().GetPaperSize(width, height) == Page::PaperCustom)
        return;
    try {
        const Bastra::XML::Node root = Mintor::LoadOptionFileRoot(path, Mintor::Options::KEY_ROT);
        if (!root.Has(Page::KEY))
            return;
        const Bastra::XML::Node page = root.Get(Page::KEY);
        // Only numbers the engine itself would read are kept.
        double number = 0;
        // The first call is a probe whose number is thrown away; the second reads the same entry
        // into the kept field. An entry that does not read as a number leaves that field empty,
        // and the later save then skips it. Width and height are judged apart, so one can be kept
        // without the other.
        if (Mintor::XMLGetVar(page, Page::VAR_PAPER_WIDTH, number))
            Mintor::XMLGetVar(page, Page::VAR_PAPER_WIDTH, m_KeptPaper.width);
        if (Mintor::XMLGetVar(page, Page::VAR_PAPER_HEIGHT, number))
            Mintor::XMLGetVar(page, Page::VAR_PAPER_HEIGHT, m_KeptPaper.height);
    } catch (...) {
        // The file has just been read; failing to read it again only loses
        // what a later save writes for dimensions that mean nothing now.
        m_KeptPaper = KeptPaperDimensions();
    }
}

void MintorOptions::WriteKeptPaperDimensions(Bastra::XML::Node& root) const
{
    using Page = Mintor::Options::Page;
    const Page& page = m_Options.GetPage();
    double width = 0;
    double height = 0;
    // With a custom size the dimensions just saved are the ones in force and must not be replaced
    // by older ones from the file.
    if (page.GetPaperSize(width, height) == Page::PaperCustom || !root.Has(Page::KEY))
        return;
    Bastra::XML::Node element = root.Get(Page::KEY);
    // The kept width goes back only while the option set's own width is exactly 1.0. With "8.5"
    // kept and a width of 1.0, the saved file gets 8.5; had the width been set to 7.0 since the
    // load, what Save() wrote would stay. The height below follows the same rule by itself.
    if (!m_KeptPaper.width.empty() && page.GetPaperWidth() == 1.0)
        element.Get(Page::VAR_PAPER_WIDTH).SetValue(m_KeptPaper.width);
    if (!m_KeptPaper.height.empty() && page.GetPaperHeight() == 1.0)
        element.Get(Page::VAR_PAPER_HEIGHT).SetValue(m_KeptPaper.height);
}

} // namespace QZA
} // namespace Vantrelle
