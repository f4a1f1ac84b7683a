/*
 * Reads and changes the movie entries of an annotation dictionary. Getters first check that the
 * entry is set, since an absent one is an error here and gets no default, and then load it.
 * Setters put a fresh value object in place after the dictionary that holds it has been prepared
 * for the change. Entries of the activation dictionary go through Activation for reading and
 * ActivationForChange for writing, the latter creating the dictionary on first use. File contents
 * pass through MediaClipData in both directions.
 */
#include "Folvex/DAL/Annotations/Movie.h"

#include <cmath>

#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/MediaClip.h"
#include "Folvex/DAL/Values/FileExport.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// A number that cannot be written as a PDF number is refused.
void CheckFinite(double value)
{
    if (!std::isfinite(value))
        FOLVEX_THROW(ERR_WRONG_PARAM, value);
}

} // namespace

Movie::Movie(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : Annotation(annotation, page, core)
{
    // Runs after the base is constructed, as Dict() belongs to it.
    if (!Dict().Is(Type::Movie))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

Movie::Movie(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
             const RectAltUS& rect, const std::wstring& name)
    : Annotation(core, annotation, page, Type::Movie, rect, name)
{
}

Movie::~Movie() = default;

std::u16string Movie::GetMovieTitle() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.movieT.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return LoadTyped(dict.movieT).value;
}

// The handle is pointed at a new text object and the old one is not edited, so an old string that
// something else refers to keeps its value.
void Movie::SetMovieTitle(const std::u16string& title)
{
    ADP::TextStringPtr text(new ADP::TextString());
    text->value = title;
    DictForChange().movieT = text;
    SetModificationDate();
}

// /A has two forms, kept in two fields. This one looks at the boolean only, so an annotation with
// just a dictionary fails here.
bool Movie::IsBooleanActivated() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.movieABoolean.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return LoadTyped(dict.movieABoolean).value;
}

void Movie::SetBooleanActivation(const bool activated)
{
    DictForChange().movieABoolean = ADP::BooleanPtr(new ADP::Boolean(activated));
    SetModificationDate();
}

bool Movie::IsActivationDictionaryPresent() const
{
    return !Dict().movieAActivation.IsEmpty();
}

const ADP::Dictionary_MovieActivation& Movie::Activation() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.movieAActivation.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return LoadTyped(dict.movieAActivation);
}

// Gives a dictionary that may be written to, in one of three ways: a new one hung into the
// annotation, an indirect one prepared as its own object, or a direct one, for which the
// annotation is prepared because it is written as part of it. For example, SetRate(1.5) on a new
// annotation creates the dictionary and sets only Rate, so GetVolume still fails afterwards.
ADP::Dictionary_MovieActivation& Movie::ActivationForChange()
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.movieAActivation.IsEmpty()) {
        ADP::Dictionary_MovieActivationPtr fresh(new ADP::Dictionary_MovieActivation());
        DictForChange().movieAActivation = fresh;
        return *fresh;
    }
    const ADP::Dictionary_MovieActivationPtr& activation = dict.movieAActivation;
    // Loaded before anything is prepared, so a failure to load leaves the annotation unchanged.
    LoadTyped(activation);
    if (activation.IsIndirect())
        activation.PrepareChange();
    else
        DictForChange();
    return *activation;
}

double Movie::GetRate() const
{
    const ADP::Dictionary_MovieActivation& activation = Activation();
    if (activation.Rate.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return LoadTyped(activation.Rate).GetAsDouble();
}

double Movie::GetVolume() const
{
    const ADP::Dictionary_MovieActivation& activation = Activation();
    if (activation.Volume.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const double volume = LoadTyped(activation.Volume).GetAsDouble();
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. Both
    // ends are allowed: -1.0 passes and 2.0 is refused.
    if (!(volume >= -1.0 && volume <= 1.0))
        FOLVEX_THROW(ERR_PDF_SYNTAX, volume);
    return volume;
}

bool Movie::GetShowControls() const
{
    const ADP::Dictionary_MovieActivation& activation = Activation();
    if (activation.ShowControls.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return LoadTyped(activation.ShowControls).value;
}

ADP::Dictionary_MovieActivation::Mode Movie::GetPlayMode() const
{
    // The mode is a plain member without an absent state, so only a missing dictionary fails here.
    return Activation().mode;
}

bool Movie::IsSynchronous() const
{
    const ADP::Dictionary_MovieActivation& activation = Activation();
    if (activation.Synchronous.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return LoadTyped(activation.Synchronous).value;
}

void Movie::SetRate(const double rate)
{
    // Comes before ActivationForChange, so a refused rate does not leave a new, empty dictionary
    // behind.
    CheckFinite(rate);
    ActivationForChange().Rate = ADP::NumberPtr(new ADP::Number(rate));
    SetModificationDate();
}

void Movie::SetVolume(const double volume)
{
    CheckFinite(volume);
    ActivationForChange().Volume = ADP::NumberPtr(new ADP::Number(volume));
    SetModificationDate();
}

void Movie::SetShowControls(const bool show)
{
    ActivationForChange().ShowControls = ADP::BooleanPtr(new ADP::Boolean(show));
    SetModificationDate();
}

void Movie::SetPlayMode(const ADP::Dictionary_MovieActivation::Mode mode)
{
    Dict();
    // A mode without a name would be written as nothing.
    if (static_cast<std::uint32_t>(mode) > static_cast<std::uint32_t>(ADP::Dictionary_MovieActivation::Mode::Palindrome))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint32_t>(mode));
    ActivationForChange().mode = mode;
}

void Movie::SetSynchronous(const bool synchronous)
{
    ActivationForChange().Synchronous = ADP::BooleanPtr(new ADP::Boolean(synchronous));
    SetModificationDate();
}

void Movie::SetFile(const std::wstring& path)
{
    // Stands outside the try block, so what it throws does not pass through the handler at the
    // end.
    Dict();
    try {
        if (m_Core->m_Catalog.IsEmpty())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        // No empty tree of attachments is made for the movie, which is none:
        // a tree node holding neither /Names nor /Kids is not a valid one.
        const ADP::Dictionary_FileSpecificationPtr file = MediaClipData::EmbedFile(m_Core, path);
        // Reached only once the file has been embedded. If embedding throws, the annotation still
        // has its previous movie.
        const ADP::Dictionary_Annotation& dict = Dict();
        if (dict.movieMovie.IsEmpty()) {
            ADP::Dictionary_MoviePtr movie(new ADP::Dictionary_Movie());
            // The dictionary is filled before it is hung into the annotation.
            movie->F = file;
            DictForChange().movieMovie = movie;
            return;
        }
        const ADP::Dictionary_MoviePtr& movie = dict.movieMovie;
        LoadTyped(movie);
        // As with the activation, an indirect movie dictionary is changed as its own object and a
        // direct one through the annotation.
        if (movie.IsIndirect())
            movie.PrepareChange();
        else
            DictForChange();
        // Only the file is exchanged; other entries of an existing movie dictionary stay.
        movie->F = file;
    }
    FOLVEX_CATCH_ALL()
}

std::string Movie::GetMovieStreamContent() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.movieMovie.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const ADP::Dictionary_Movie& movie = LoadTyped(dict.movieMovie);
    if (movie.F.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const ADP::Stream_FilePtr file = MediaClipData::EmbeddedStream(LoadTyped(movie.F));
    // A file specification without a stream to offer is no error here and reads as no bytes,
    // unlike a movie without /F.
    if (file.IsEmpty())
        return std::string();
    // Keeps the stream in memory until its data has been copied into the result.
    ADP::Memory::AutoLockPtr pin(file);
    return LoadTyped(file).data;
}

void Movie::ExportMovie(const std::wstring& path)
{
    Dict();
    try {
        // The bytes first: a movie without them leaves the target alone.
        ExportToFile(path, GetMovieStreamContent());
    }
    FOLVEX_CATCH_ALL()
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
