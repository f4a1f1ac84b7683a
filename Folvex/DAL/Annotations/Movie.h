// A movie annotation: a movie file (embedded in the document) with its
// title and how it is played (rate, volume, controls, play mode). The
// class draws nothing of its own and holds no state: every call reads or
// changes the annotation dictionary.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Media/Dictionary_MovieActivation.h"
#include "Folvex/DAL/Annotations/Annotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Movie : public Annotation
{
public:
    typedef boost::shared_ptr<Movie> Ptr;

    // Another subtype than Movie is ERR_WRONG_PARAM with its number.
    Movie(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new movie annotation: the keys of the base only; no title, movie or
    // activation until they are set.
    Movie(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
          const RectAltUS& rect, const std::wstring& name);
    ~Movie() override;

    // /T; absent: ERR_INCONSISTENCY.
    std::u16string GetMovieTitle() const;
    void SetMovieTitle(const std::u16string& title);

    // /A as a boolean; absent or a dictionary: ERR_INCONSISTENCY.
    bool IsBooleanActivated() const;
    // Sets the boolean form; a dictionary /A still wins when written.
    void SetBooleanActivation(const bool activated);
    bool IsActivationDictionaryPresent() const;

    // The entries of the activation dictionary; no dictionary, or the entry
    // absent: ERR_INCONSISTENCY. A volume outside -1 to 1 is
    // ERR_PDF_SYNTAX.
    double GetRate() const;
    double GetVolume() const;
    bool GetShowControls() const;
    ADP::Dictionary_MovieActivation::Mode GetPlayMode() const;
    bool IsSynchronous() const;
    // Each creates the dictionary (play mode Once) when there is none. A
    // rate or volume that is not finite is ERR_WRONG_PARAM with it and
    // changes nothing, since it could not be written as a PDF number.
    void SetRate(const double rate);
    void SetVolume(const double volume);
    void SetShowControls(const bool show);
    // A mode without a PDF name is ERR_WRONG_PARAM with it.
    void SetPlayMode(const ADP::Dictionary_MovieActivation::Mode mode);
    void SetSynchronous(const bool synchronous);

    // Embeds the file at path as the movie (/Movie /F): a new file
    // specification named by the last path component whose /EF /F and /UF
    // share one stream. The file is only read, so a read-only one serves;
    // nothing is written before its bytes are in. The document's name
    // tree of attachments is not touched.
    void SetFile(const std::wstring& path);
    // The bytes of /EF /UF, /F, /Mac or /Unix, the first set; empty when
    // none is. No /Movie: ERR_INCONSISTENCY; no /F or /EF:
    // ERR_OBJECT_NOT_FOUND.
    std::string GetMovieStreamContent() const;
    // Writes the movie's bytes into a new file at path or in place of the
    // file there. The bytes are taken first; they are written beside the
    // target and renamed over it, so a link there is replaced rather than
    // followed and a failure leaves the old file as it was.
    void ExportMovie(const std::wstring& path);

private:
    const ADP::Dictionary_MovieActivation& Activation() const;
    // The activation dictionary for a change: a new direct one when absent.
    ADP::Dictionary_MovieActivation& ActivationForChange();
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
