// The copy of one print job into its spool file: the job's bytes unchanged,
// the title comment after the PostScript header line, and the end of the copy
// at the document's own end-of-file comment.
#pragma once

#include <cstddef>
#include <string>

namespace Vantrelle {
namespace Spoolfeed {

// The comment line that carries the job title to the reader of the spool file.
extern const char kTitlePrefix[]; // "%%Vorix: "

// The size of one piece: a line, or up to this many bytes of a longer line.
constexpr std::size_t kPieceSize = 4095;

// The title as it may stand in the comment line: control characters become
// blanks, and a title longer than maxBytes is cut at a UTF-8 character
// boundary.
std::string CleanTitle(const std::string& title, std::size_t maxBytes);

// "%%Vorix: " + CleanTitle(title) + "\n", at most kPieceSize bytes.
std::string TitleCommentLine(const std::string& title);

struct CopyOutcome
{
    enum Status
    {
        Done,        // input ended or the document's end was reached
        ReadFailed,  // errorNumber tells why
        WriteFailed  // errorNumber tells why; commentFailed for the title line
    };
    Status status = Done;
    int errorNumber = 0;
    bool commentFailed = false;
    // Bytes of the job read and written, the comment line not counted.
    unsigned long long bytesCopied = 0;
};

// Copies the job from the descriptor `in` to `out` piece by piece. The
// comment line follows the first piece that begins with "%!PS". The
// copy ends after a line that starts with "%%EOF" outside any embedded
// document (%%BeginDocument ... %%EndDocument, nested); a "%%EOF" that is
// not at the start of a line, or belongs to an embedded document, is copied
// like any other text.
CopyOutcome CopyJob(int in, int out, const std::string& commentLine);

} // namespace Spoolfeed
} // namespace Vantrelle
