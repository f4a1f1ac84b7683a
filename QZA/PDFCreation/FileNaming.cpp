/*
 * Turns job titles into file names and keeps two conversions from choosing the same output path. A
 * title is reduced to its stem, judged usable or replaced by the default name, cleaned, and cut by
 * its UTF-8 length, since the limit is in bytes and not in characters. Numbered variants are tried
 * until one is neither on disk nor claimed. Claims live in one process-wide set behind a mutex;
 * OutputPathClaim ties an entry in it to the life of an object.
 */
#include "FileNaming.h"

#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include "QZA/Common/ErrorDialog.h"
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {

const wchar_t* const DefaultDocumentName = L"Document";

namespace {

const wchar_t* const FallbackName = DefaultDocumentName;

// Characters that no file name may hold on the systems our files travel to.
bool IsInvalidFileNameChar(wchar_t c)
{
    switch (c) {
    case L'"':
    case L'*':
    case L'/':
    case L':':
    case L'<':
    case L'>':
    case L'?':
    case L'\\':
    case L'|':
        return true;
    default:
        return false;
    }
}

// C0 and C1 controls and DEL: a title may carry them, a file name should not.
bool IsControlChar(wchar_t c)
{
    return (c >= 0 && c < 0x20) || (c >= 0x7F && c <= 0x9F);
}

// Device names, exactly as listed: all capitals or all small letters.
bool IsReservedName(const std::wstring& name)
{
    // Built once, on the first call. The digits run from 1 to 9, so "COM10" and "LPT0" are not in
    // the set, and neither is a mixed spelling such as "Con".
    static const std::set<std::wstring> reserved = [] {
        std::set<std::wstring> names = {L"CON", L"con", L"PRN", L"prn", L"AUX", L"aux", L"NUL", L"nul"};
        for (wchar_t digit = L'1'; digit <= L'9'; ++digit) {
            names.insert(std::wstring(L"COM") + digit);
            names.insert(std::wstring(L"com") + digit);
            names.insert(std::wstring(L"LPT") + digit);
            names.insert(std::wstring(L"lpt") + digit);
        }
        return names;
    }();
    return reserved.count(name) != 0;
}

// Bytes the character takes in UTF-8: U+00E9 takes 2, U+20AC takes 3 and U+1F600 takes 4.
std::size_t UTF8Length(wchar_t c)
{
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    if (u < 0x10000 || u > 0x10FFFF)
        return 3; // beyond Unicode: written as U+FFFD
    return 4;
}

std::size_t UTF8Length(const std::wstring& text)
{
    std::size_t length = 0;
    for (wchar_t c : text)
        length += UTF8Length(c);
    return length;
}

// The longest head of the text that fits in `bytes` UTF-8 bytes; wide text
// holds whole code points, so the cut never splits a character.
std::wstring CutToUTF8Length(const std::wstring& text, std::size_t bytes)
{
    // With a limit of 255 and characters of 4 bytes each, 63 fit (252 bytes); the 64th would make
    // 256, so the loop stops before it.
    std::size_t length = 0;
    std::size_t count = 0;
    for (; count < text.size(); ++count) {
        const std::size_t next = UTF8Length(text[count]);
        if (length + next > bytes)
            break;
        length += next;
    }
    return text.substr(0, count);
}

QString ToQString(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

QString ClaimKey(const std::wstring& path)
{
    // The cleaning works on the text of the path, so the file need not exist yet:
    // "/t/./sub/../R.pdf" becomes "/t/R.pdf". A relative path is taken from the current directory
    // at the time of the call.
    return QDir::cleanPath(QFileInfo(ToQString(path)).absoluteFilePath());
}

// Guards Claims(); every use of that set must hold it, as the three OutputPathClaims methods do.
QMutex& ClaimsMutex()
{
    static QMutex mutex;
    return mutex;
}

std::set<QString>& Claims()
{
    static std::set<QString> claims;
    return claims;
}

} // namespace

std::wstring GetFileStemName(const std::wstring& name)
{
    const std::size_t slash = name.rfind(L'/');
    const std::wstring rest = slash == std::wstring::npos ? name : name.substr(slash + 1);
    // Searched after the last slash, so a dot in a folder name does not count: "dir.old/file"
    // gives "file".
    const std::size_t dot = rest.rfind(L'.');
    if (dot == std::wstring::npos)
        return rest;
    return rest.substr(0, dot);
}

std::wstring RemoveInvalidFileNameChars(const std::wstring& name)
{
    std::wstring result = name;
    // "." and ".." are no file of their own but the folder and its parent.
    if (IsReservedName(result) || result == L"." || result == L"..")
        result.clear();
    if (result.empty())
        result = FallbackName;
    // Runs after the tests for reserved and empty names. Each bad character becomes one "_", which
    // never takes more bytes than what it replaces, so the cut can come last.
    for (wchar_t& c : result) {
        if (IsInvalidFileNameChar(c) || IsControlChar(c))
            c = L'_';
    }
    return CutToUTF8Length(result, MaxFileNameBytes);
}

bool IsUsableTitle(const std::wstring& title)
{
    // The stem is judged, not the whole title, because the stem is what names the file. "notes/"
    // has an empty stem, so the loop below finds nothing and the title is refused.
    const std::wstring stem = GetFileStemName(title);
    if (IsReservedName(stem) || stem == L"." || stem == L"..")
        return false;
    for (const wchar_t c : stem) {
        if (!IsInvalidFileNameChar(c) && !IsControlChar(c) && !QChar::isSpace(static_cast<uint>(c)))
            return true;
    }
    return false;
}

std::wstring GetJobDocumentName(const std::wstring& title)
{
    return IsUsableTitle(title) ? title : std::wstring(DefaultDocumentName);
}

std::wstring GetDefaultOutputFileName(const std::wstring& title, const std::wstring& extension)
{
    // The stem is taken before the cleaning; the other way round "notes/a:b.txt" would become
    // "notes_a_b" instead of "a_b".
    std::wstring name = IsUsableTitle(title) ? RemoveInvalidFileNameChars(GetFileStemName(title)) : FallbackName;
    const std::size_t extensionLength = UTF8Length(extension);
    // Keeps the unsigned subtraction from wrapping. With ".pdf" the name may take 255 - 4 = 251
    // bytes.
    if (extensionLength < MaxFileNameBytes)
        name = CutToUTF8Length(name, MaxFileNameBytes - extensionLength);
    return name + extension;
}

bool GetAutoFileName(std::wstring& path, Bastra::Errors& errors)
{
    // Unlike in GetFileStemName, a backslash separates folders here too. The dot must come after
    // the last separator, so "C:\y.z\report" has no extension.
    const std::size_t separator = path.find_last_of(L"/\\");
    const std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot < nameStart) {
        errors.push_back(QZA_ERROR(ERR_WRONG_PARAM, ": no file name extension"));
        return false;
    }
    const std::wstring folder = path.substr(0, nameStart);
    const std::wstring name = path.substr(nameStart, dot - nameStart);
    const std::wstring extension = path.substr(dot);
    const std::size_t nameLength = UTF8Length(name);
    const std::size_t extensionLength = UTF8Length(extension);

    for (int n = 0; n < 2147483647; ++n) {
        const std::wstring number = L" (" + std::to_wstring(n) + L")";
        const std::size_t fixedLength = UTF8Length(number) + extensionLength;
        // The number only gets longer as n grows, so once it and the extension do not fit, no
        // later variant will.
        if (fixedLength > MaxFileNameBytes)
            break;
        // A name of 251 bytes with " (0)" and ".pdf" needs 251 + 8 = 259 bytes, so it is cut to
        // 255 - 8 = 247.
        const std::wstring head =
            nameLength + fixedLength > MaxFileNameBytes ? CutToUTF8Length(name, MaxFileNameBytes - fixedLength) : name;
        const std::wstring candidate = folder + head + number + extension;
        // The path is changed only on success. The variant found is not claimed here; that is left
        // to the caller.
        if (!IsOutputPathTaken(candidate)) {
            path = candidate;
            return true;
        }
    }
    errors.push_back(QZA_ERROR(ERR_UNKNOWN, ": cannot create a unique file name"));
    return false;
}

bool GetAutoFileName(std::wstring& path, QWidget* parent)
{
    Bastra::Errors errors;
    if (GetAutoFileName(path, errors))
        return true;
    ShowErrorDialog(errors, parent);
    return false;
}

bool OutputPathClaims::Claim(const std::wstring& path)
{
    const QString key = ClaimKey(path);
    QMutexLocker lock(&ClaimsMutex());
    // insert reports whether the key was new, so the test and the claim happen under one lock and
    // two threads cannot both succeed.
    return Claims().insert(key).second;
}

void OutputPathClaims::Release(const std::wstring& path)
{
    const QString key = ClaimKey(path);
    QMutexLocker lock(&ClaimsMutex());
    Claims().erase(key);
}

bool OutputPathClaims::IsClaimed(const std::wstring& path)
{
    const QString key = ClaimKey(path);
    QMutexLocker lock(&ClaimsMutex());
    return Claims().count(key) != 0;
}

bool IsOutputPathTaken(const std::wstring& path)
{
    return OutputPathClaims::IsClaimed(path) || QFile::exists(ToQString(path));
}

OutputPathClaim::OutputPathClaim(const std::wstring& path) : m_path(path), m_held(OutputPathClaims::Claim(path)) {}

OutputPathClaim::~OutputPathClaim()
{
    Release();
}

OutputPathClaim::OutputPathClaim(OutputPathClaim&& other) noexcept : m_path(std::move(other.m_path)), m_held(other.m_held)
{
    // The source must let go, or its destructor would release the path that this object now holds.
    other.m_held = false;
}

OutputPathClaim& OutputPathClaim::operator=(OutputPathClaim&& other) noexcept
{
    // Without this test, moving an object onto itself would release its own claim. Otherwise the
    // old claim is given up before the new one is taken over.
    if (this != &other) {
        Release();
        m_path = std::move(other.m_path);
        m_held = other.m_held;
        other.m_held = false;
    }
    return *this;
}

void OutputPathClaim::Release()
{
    // An object whose claim failed must not erase the entry, which belongs to another holder.
    // Clearing the flag makes a second call, such as the destructor's, do nothing.
    if (m_held)
        OutputPathClaims::Release(m_path);
    m_held = false;
}

} // namespace QZA
} // namespace Vantrelle
