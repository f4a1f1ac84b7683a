// Output file names of print jobs: the stem of a title, a name that is safe
// as one file name in the output folder, a free numbered variant of a path,
// and the paths claimed by conversions that have not written their output
// yet.
#pragma once

#include <string>

#include "Bastra/Errors.h"

class QWidget;

namespace Vantrelle {
namespace QZA {

// The longest file name the file system takes, in UTF-8 bytes.
constexpr std::size_t MaxFileNameBytes = 255;

// The part of a title or path after its last "/" (a backslash is an
// ordinary character here), without what follows its last "."; empty when
// that part's only "." is its first character.
std::wstring GetFileStemName(const std::wstring& name);

// A usable single file name, never empty: a reserved device name, "." and
// ".." become "Document"; characters that are invalid in file names and
// control characters become "_"; the result is cut at a character boundary
// to MaxFileNameBytes in UTF-8.
std::wstring RemoveInvalidFileNameChars(const std::wstring& name);

// The name every unnamed document takes.
extern const wchar_t* const DefaultDocumentName;

// Whether a job's title can name its document: its stem holds something
// besides blanks and characters that no file name may hold, and is no
// reserved device name, "." or "..".
bool IsUsableTitle(const std::wstring& title);

// The name a job goes by in its popup, its messages and, when nothing else
// names it, its document: the title when usable, else "Document". The file
// name derived from the same title (below) then agrees with it.
std::wstring GetJobDocumentName(const std::wstring& title);

// The default output file name of a job with this title: its stem made safe
// ("Document" when the title is not usable), cut so that the name with the
// extension fits MaxFileNameBytes, and the extension (".pdf") appended. The
// folder is the caller's.
std::wstring GetDefaultOutputFileName(const std::wstring& title, const std::wstring& extension = L".pdf");

// The first free variant "<path before the extension dot> (n)<extension>",
// n = 0, 1, 2 ... A variant is free when nothing exists there and no running
// conversion has claimed it. The name part is shortened before " (n)" when
// the variant would not fit MaxFileNameBytes. On failure `path` stays as it
// was and the errors say why: no extension in the file name part
// (ERR_WRONG_PARAM), or no free variant (ERR_UNKNOWN).
bool GetAutoFileName(std::wstring& path, Bastra::Errors& errors);

// The same, showing a failure in a modal error box over `parent`.
bool GetAutoFileName(std::wstring& path, QWidget* parent);

// Output paths claimed by conversions in progress, process-wide. A
// conversion writes its output only at its end, so without a claim two jobs
// with one title would both find the name free and write the same file.
// Paths are compared in their absolute, cleaned form.
class OutputPathClaims
{
public:
    // Claims the path; false when another conversion holds it. The test and
    // the claim are one step.
    static bool Claim(const std::wstring& path);
    static void Release(const std::wstring& path);
    static bool IsClaimed(const std::wstring& path);
};

// Something exists at the path, or a running conversion has claimed it.
bool IsOutputPathTaken(const std::wstring& path);

// Holds a claim for as long as it lives (for example in the conversion's
// thread object); movable, not copyable.
class OutputPathClaim
{
public:
    OutputPathClaim() = default;
    // Tries to claim; IsHeld() tells whether it did.
    explicit OutputPathClaim(const std::wstring& path);
    ~OutputPathClaim();
    OutputPathClaim(OutputPathClaim&& other) noexcept;
    OutputPathClaim& operator=(OutputPathClaim&& other) noexcept;
    OutputPathClaim(const OutputPathClaim&) = delete;
    OutputPathClaim& operator=(const OutputPathClaim&) = delete;

    bool IsHeld() const { return m_held; }
    const std::wstring& GetPath() const { return m_path; }
    void Release();

private:
    std::wstring m_path;
    bool m_held = false;
};

} // namespace QZA
} // namespace Vantrelle
