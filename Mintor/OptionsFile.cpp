// The creation option file: XML, root "Mintor", version "4.0", one element
// per section and field. Passwords never go into the file: their elements
// are written empty and the passwords are kept in the user's credential
// store, under the file's full path.
#include "Mintor/Options.h"

#include "Bastra/Files.h"
#include "Bastra/Paths.h"
#include "Mintor/CredentialStore.h"
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

namespace {

// Given to the XML document on saving; it appears as xml:lang on the root element.
constexpr const char* FILE_LANGUAGE = "en-CA";

// The name under which a file's passwords are kept; relative paths are
// taken from the current folder so that the same file finds its entries.
std::wstring FullPath(const std::wstring& path)
{
    // Reading front() needs a path that is not empty. KeepPasswords tests for that itself, and
    // Load has already read the file by the time it asks. A path that starts with a delimiter is
    // used as it stands; "a.mintort" with the current folder "/home/u" becomes
    // "/home/u/a.mintort".
    if (Bastra::IsDelimiter(path.front()))
        return path;
    return Bastra::DirAddDelimiter(Bastra::GetCurrentDirPath()) + path;
}

// The element of a section, appended to the parent.
Bastra::XML::Node AddSection(Bastra::XML::Node& parent, const wchar_t* key)
{
    // The new element goes to the end of the parent, so the order of the Save calls is the order
    // in the file.
    return parent.Add(key);
}

} // namespace

// ---- Sections ----

template <typename G>
void OptionModel<G>::Document::Save(Bastra::XML::Node& parent) const
{
    Bastra::XML::Node e = AddSection(parent, KEY);
    XMLAddVar(e, VAR_TITLE, m_Title);
    XMLAddVar(e, VAR_SUBJECT, m_Subject);
    XMLAddVar(e, VAR_AUTHOR, m_Author);
    XMLAddVar(e, VAR_KEYWORDS, m_Keywords);
}

template <typename G>
void OptionModel<G>::Security::Save(Bastra::XML::Node& parent) const
{
    Bastra::XML::Node e = AddSection(parent, KEY);
    // A password that could not be read is still the user's: the file keeps
    // asking for it, and for encryption.
    const bool keptOpen = !m_PasswordOpen.empty() || m_PasswordOpenKeeping == KeepingUnreadable;
    const bool keptChange = !m_PasswordChange.empty() || m_PasswordChangeKeeping == KeepingUnreadable;
    // Written true only if at least one password is kept. With m_SecurePDF set, both passwords
    // empty and both states normal, the file says false. Security::Load relies on this for files
    // without marks: there, true with no password found means that passwords were lost.
    XMLAddVar(e, VAR_SECURE_PDF, m_SecurePDF && (keptOpen || keptChange));
    // The passwords' places stay in the format, always without content; a
    // mark says whether the credential store keeps one, so that a load can
    // tell a password it could not read from one that was never set.
    const auto addPassword = [&e](const wchar_t* name, bool kept) {
        // The element has to exist before it can carry the mark. The section was created just
        // above, so Get finds the element added here.
        XMLAddVar(e, name, std::wstring());
        e.Get(name).AddAttribute(ATR_KEPT, kept ? L"true" : L"false");
    };
    addPassword(VAR_PASSWORD_OPEN, keptOpen);
    addPassword(VAR_PASSWORD_CHANGE, keptChange);
    XMLAddVar(e, VAR_ALLOW_PRINT, m_AllowPrint);
    XMLAddVar(e, VAR_ALLOW_COPY_CONTENT, m_AllowCopyContent);
    XMLAddVar(e, VAR_ALLOW_MODIFY_DOCUMENT, m_AllowModifyDocument);
    XMLAddVar(e, VAR_ALLOW_ADD_COMMENTS, m_AllowAddComments);
    XMLAddVar(e, VAR_ALLOW_FILL_FORMS, m_AllowFillForms);
    XMLAddVar(e, VAR_ALLOW_COPY_CONTENT_ACCESS, m_AllowCopyContentForAccessibility);
    XMLAddVar(e, VAR_LOW_RES_PRINT_ONLY, m_LowResPrintOnly);
    XMLAddVar(e, VAR_ALLOW_ASSEMBLE_DOCUMENT, m_AllowAssembleDocument);
}

// Brings the credential store into line with the passwords in memory, for the file with this full
// path. Both passwords are tried before anything is thrown, so a refusal of the first does not
// stop the second from being kept. The method is const but updates the keeping states, which is
// how a save through a const Options still records its outcome.
template <typename G>
void OptionModel<G>::Security::Keep(const std::wstring& file) const
{
    const struct
    {
        // The element name is also the second half of the store key, so it must be the same name
        // that Load passes to the lookup.
        const wchar_t* element;
        const std::string& password;
        // A reference to the object's own field: assigning through it in the loop changes the
        // object, not this table.
        PasswordKeeping& keeping;
    } passwords[] = {{VAR_PASSWORD_OPEN, m_PasswordOpen, m_PasswordOpenKeeping},
                     {VAR_PASSWORD_CHANGE, m_PasswordChange, m_PasswordChangeKeeping}};
    Bastra::Errors refused;
    CredentialStore& store = GetCredentialStore();
    for (const auto& p : passwords) {
        // Its entry may become readable again; the file still names it.
        if (p.keeping == KeepingUnreadable)
            continue;
        if (p.password.empty()) {
            // An empty password means that none is set, so an entry left by an earlier save under
            // the same path is dropped.
            store.Remove(file, p.element);
            p.keeping = KeepingNormal;
        } else if (store.Store(file, p.element, p.password)) {
            p.keeping = KeepingNormal;
        } else {
            // The password itself stays in memory and usable. The state lasts until a later Keep
            // succeeds or the setter replaces the password.
            p.keeping = KeepingRefused;
            refused.push_back(MINTOR_ERROR(ERR_FILE_SAVE,
                                           std::wstring(L"the password could not be kept in the credential store"),
                                           std::wstring(p.element), file));
        }
    }
    // Holds one error for each refused password, so the caller may get two at once.
    if (!refused.empty())
        throw refused;
}

template <typename G>
void OptionModel<G>::Page::Save(Bastra::XML::Node& parent) const
{
    Bastra::XML::Node e = AddSection(parent, KEY);
    XMLAddVar(e, VAR_RESIZE_PAGES, m_ResizePages);
    // Enumerations are stored as their numbers, A4 as 204 for example. Renumbering an enumerator
    // would change the meaning of files already written.
    XMLAddVar(e, VAR_PAPER_SIZE, static_cast<int>(m_PaperSize));
    XMLAddVar(e, VAR_PAPER_WIDTH, m_PaperWidth);
    XMLAddVar(e, VAR_PAPER_HEIGHT, m_PaperHeight);
    XMLAddVar(e, VAR_ORIENTATION_PORTRAIT, m_OrientationPortrait);
    XMLAddVar(e, VAR_SCALE, m_Scale);
}

// The common body of the colour and greyscale sections, which differ only in the key of their
// element.
template <typename G>
void OptionModel<G>::Compression::ImageSection::SaveTo(Bastra::XML::Node& parent, const wchar_t* key) const
{
    Bastra::XML::Node e = AddSection(parent, key);
    XMLAddVar(e, VAR_DOWNSAMPLE, static_cast<int>(m_Downsample));
    XMLAddVar(e, VAR_RESOLUTION, m_Resolution);
    XMLAddVar(e, VAR_COMPRESSION, static_cast<int>(m_Compression));
    XMLAddVar(e, VAR_QUALITY, static_cast<int>(m_Quality));
}

template <typename G>
void OptionModel<G>::Compression::ColorImages::Save(Bastra::XML::Node& parent) const
{
    this->SaveTo(parent, KEY);
}

template <typename G>
void OptionModel<G>::Compression::GreyscaleImages::Save(Bastra::XML::Node& parent) const
{
    this->SaveTo(parent, KEY);
}

template <typename G>
void OptionModel<G>::Compression::MonochromeImages::Save(Bastra::XML::Node& parent) const
{
    // Does not go through SaveTo, because that would also write a quality, which this section does
    // not store.
    Bastra::XML::Node e = AddSection(parent, KEY);
    XMLAddVar(e, VAR_DOWNSAMPLE, static_cast<int>(m_Downsample));
    XMLAddVar(e, VAR_RESOLUTION, m_Resolution);
    XMLAddVar(e, VAR_COMPRESSION, static_cast<int>(m_Compression));
}

template <typename G>
void OptionModel<G>::Compression::Save(Bastra::XML::Node& parent) const
{
    Bastra::XML::Node e = AddSection(parent, KEY);
    XMLAddVar(e, VAR_COMPRESS_TEXT, m_CompressText);
    // The three image sections are nested in this section's element, so they receive e and not the
    // parent.
    m_ColorImages.Save(e);
    m_GreyscaleImages.Save(e);
    m_MonochromeImages.Save(e);
}

template <typename G>
void OptionModel<G>::Fonts::Save(Bastra::XML::Node& parent) const
{
    Bastra::XML::Node e = AddSection(parent, KEY);
    XMLAddVar(e, VAR_EMBED_ALL_FONTS, m_EmbedAllFonts);
    XMLAddVar(e, VAR_SUBSET_FONTS, m_SubsetFonts);
    XMLAddVar(e, VAR_PERCENTAGE, m_Percentage);
    // Both lists are written as they are held, as one text such as "Times New Roman;Arial".
    XMLAddVar(e, VAR_USE_ALWAYS, m_UseAlwaysList);
    XMLAddVar(e, VAR_USE_NEVER, m_UseNeverList);
}

template <typename G>
void OptionModel<G>::Color::Save(Bastra::XML::Node& parent) const
{
    Bastra::XML::Node e = AddSection(parent, KEY);
    XMLAddVar(e, VAR_CMYK2RGB, m_ConvertCMYK2RGB);
    XMLAddVar(e, VAR_COLOR_MODEL, static_cast<int>(m_ColorModel));
}

template <typename G>
void OptionModel<G>::View::Save(Bastra::XML::Node& parent) const
{
    Bastra::XML::Node e = AddSection(parent, KEY);
    XMLAddVar(e, VAR_PAGE_NUMBER, m_PageNumber);
    XMLAddVar(e, VAR_ZOOM_MODE, static_cast<int>(m_ZoomMode));
    XMLAddVar(e, VAR_ZOOM_PERCENTAGE, m_ZoomPercentage);
    XMLAddVar(e, VAR_HIDE_TOOLBAR, m_HideToolbar);
    XMLAddVar(e, VAR_HIDE_MENUBAR, m_HideMenubar);
    XMLAddVar(e, VAR_HIDE_UI, m_HideUI);
    XMLAddVar(e, VAR_RESIZE_WINDOW_TO_PAGE_SIZE, m_ResizeWindowToPageSize);
    XMLAddVar(e, VAR_CENTER_WINDOW, m_CenterWindow);
    XMLAddVar(e, VAR_SHOW_TITLE, m_ShowTitle);
    XMLAddVar(e, VAR_PAGE_MODE, static_cast<int>(m_PageMode));
    XMLAddVar(e, VAR_PAGE_MODE_AFTER_FULL_SCREEN, static_cast<int>(m_PageModeAfterFullScreen));
    XMLAddVar(e, VAR_PAGE_LAYOUT, static_cast<int>(m_PageLayout));
}

template <typename G>
void OptionModel<G>::Misc::Save(Bastra::XML::Node& parent) const
{
    Bastra::XML::Node e = AddSection(parent, KEY);
    XMLAddVar(e, VAR_RETAIN_HYPERLINKS, m_RetainHyperlinks);
    XMLAddVar(e, VAR_RETAIN_BOOKMARKS, m_RetainBookmarks);
    XMLAddVar(e, VAR_RETAIN_COMMENTS, m_RetainComments);
    XMLAddVar(e, VAR_CONVERT_HEADINGS, m_ConvertHeadingsToBookmarks);
    XMLAddVar(e, VAR_EXCEL_PRINT_ENTIRE_WORKBOOK, m_ExcelPrintEntireWorkbook);
    XMLAddVar(e, VAR_MERGE_BEFORE, m_MergeBeforeList);
    XMLAddVar(e, VAR_MERGE_AFTER, m_MergeAfterList);
}

// Only the current generation is ever written.
using Current = OptionModel<OptionGeneration::Current>;
// The Save and Keep templates are defined in this source file, so other sources can link only to
// what is instantiated here. A new section needs its own line; SaveTo needs none, because the
// colour and greyscale Save functions instantiate it.
template void Current::Document::Save(Bastra::XML::Node&) const;
template void Current::Security::Save(Bastra::XML::Node&) const;
template void Current::Security::Keep(const std::wstring&) const;
template void Current::Page::Save(Bastra::XML::Node&) const;
template void Current::Compression::ColorImages::Save(Bastra::XML::Node&) const;
template void Current::Compression::GreyscaleImages::Save(Bastra::XML::Node&) const;
template void Current::Compression::MonochromeImages::Save(Bastra::XML::Node&) const;
template void Current::Compression::Save(Bastra::XML::Node&) const;
template void Current::Fonts::Save(Bastra::XML::Node&) const;
template void Current::Color::Save(Bastra::XML::Node&) const;
template void Current::View::Save(Bastra::XML::Node&) const;
template void Current::Misc::Save(Bastra::XML::Node&) const;

// ---- Options ----

void Options::Load(const Bastra::XML::Node& root)
{
    // Without a store path the passwords can come only from the text of the elements.
    LoadRoot(root, nullptr);
}

// Chooses the reader by the version attribute. A root without the attribute is read like the
// current version. A null storePath means that the credential store is not asked.
void Options::LoadRoot(const Bastra::XML::Node& root, const std::wstring* storePath)
{
    if (root.HasAttribute(ATR_ROT_VERSION)) {
        const std::wstring version = root.GetAttributeValue(ATR_ROT_VERSION);
        if (version == G3::Options::VAL_ROT_VERSION) {
            G3::Options legacy;
            // The legacy object is filled completely before it is converted, so a failure while
            // reading it leaves this object as it was. The return comes before the store lookup
            // below, which serves the current format only.
            legacy.Load(root);
            *this = legacy;
            return;
        }
        // The comparison is exact: "4.0 " with a trailing space is refused, and the error carries
        // that text.
        if (version != VAL_ROT_VERSION)
            MINTOR_THROW(ERR_FILE_WRONG_FORMAT, version);
    }
    // Security is the one section that needs more than the root, so its reading is passed in as a
    // function.
    LoadSections(root, [&root, storePath](Security& security) {
        if (storePath == nullptr) {
            security.Load(root);
            return;
        }
        security.Load(
            root,
            [storePath](const wchar_t* element, std::string& password) {
                // An empty entry counts as not found, so Security::Load can treat it like a
                // missing one.
                return GetCredentialStore().Lookup(*storePath, element, password) && !password.empty();
            },
            *storePath);
    });
}

void Options::Load(const std::wstring& path)
{
    // Reading the root comes before Reset, so a missing or malformed file leaves the object
    // unchanged. Failures after Reset, an unknown version included, leave it reset and filled as
    // far as the reading got.
    const Bastra::XML::Node root = LoadOptionFileRoot(path, KEY_ROT);
    Reset();
    const std::wstring storePath = FullPath(path);
    LoadRoot(root, &storePath);
}

void Options::Save(Bastra::XML::Node& root) const
{
    // A root that already carries a version, "3.0" for example, must end up with this one alone.
    if (root.HasAttribute(ATR_ROT_VERSION))
        root.RemoveAttribute(ATR_ROT_VERSION);
    root.AddAttribute(ATR_ROT_VERSION, VAL_ROT_VERSION);
    GetDocument().Save(root);
    GetSecurity().Save(root);
    GetPage().Save(root);
    GetCompression().Save(root);
    GetFonts().Save(root);
    GetColor().Save(root);
    GetView().Save(root);
    GetMisc().Save(root);
}

void Options::Save(const std::wstring& path) const
{
    if (path.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    // Tested before any output is made. A caller who wants to replace a file has to remove it
    // first.
    if (Bastra::FileDirExists(path))
        MINTOR_THROW(ERR_FILE_CREATE);
    Bastra::XML::Doc doc(KEY_ROT, FILE_LANGUAGE);
    Bastra::XML::Node root = doc.GetRootNode();
    Save(root);
    // The file first: the store is touched only once the file is written,
    // so a failed save leaves earlier entries as they were.
    doc.Save(path);
    KeepPasswords(path);
}

void Options::KeepPasswords(const std::wstring& path) const
{
    // Tested here as well as in Save because this method is also called on its own, to retry after
    // a refusal, and FullPath reads the first character.
    if (path.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    GetSecurity().Keep(FullPath(path));
}

} // namespace Mintor
} // namespace Vantrelle
