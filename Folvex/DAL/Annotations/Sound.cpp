/*
 * Handles sound annotations: their icon and the sound stream with its sample rate, channels, bits,
 * encoding and data. The getters for the sound go through Stream, which insists on a stream, while
 * the parameter setters go through StreamForChange, which creates one when it is missing. A getter
 * may therefore fail on an annotation where the matching setter works. SetFile swaps in a whole
 * new stream, so parameters set before it are lost and their setters belong after it.
 */
#include "Folvex/DAL/Annotations/Sound.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Values/FileExport.h"
#include "Folvex/DAL/Values/LoadTyped.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Sound::Sound(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : MarkupAnnotation(annotation, page, core)
{
    if (!Dict().Is(Type::Sound))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

Sound::Sound(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
             const RectAltUS& rect, const std::wstring& name)
    : MarkupAnnotation(core, annotation, page, Type::Sound, rect, 1.0, name)
{
}

Sound::~Sound() = default;

COS::NameString Sound::GetIcon() const
{
    const COS::NameString& name = Dict().sound.name;
    return name.empty() ? ADP::Dictionary_Annotation::Sound::Name::speaker : name;
}

void Sound::SetIcon(const COS::NameString& icon)
{
    Dict();
    if (icon.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Compared with GetIcon, not with the stored key: setting the speaker on an annotation without
    // an icon name writes nothing.
    if (icon == GetIcon())
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    // The stream showed the old icon.
    dict.ap = ADP::Dictionary_AppearancePtr();
    dict.sound.name = icon;
    SetModificationDate();
}

const ADP::Stream_Sound& Sound::Stream() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.sound.sound.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return LoadTyped(dict.sound.sound);
}

ADP::Stream_Sound& Sound::StreamForChange()
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.sound.sound.IsEmpty()) {
        ADP::Stream_SoundPtr fresh(new ADP::Stream_Sound());
        // The new stream is registered as a document object before the annotation refers to it.
        m_Core->m_Document.AddNewObject(fresh);
        DictForChange().sound.sound = fresh;
        return *fresh;
    }
    const ADP::Stream_SoundPtr& stream = dict.sound.sound;
    LoadTyped(stream);
    // What gets marked as changed depends on where the stream lives: an indirect one is an object
    // of its own, a direct one is part of the annotation's dictionary.
    if (stream.IsIndirect())
        stream.PrepareChange();
    else
        DictForChange();
    return *stream;
}

std::int64_t Sound::GetSampleRate() const
{
    const ADP::Stream_Sound& stream = Stream();
    // /R has no default, unlike /C and /B below, so its absence is an error.
    if (stream.R.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return LoadTyped(stream.R).GetAsInt();
}

void Sound::SetSampleRate(const std::int64_t rate)
{
    StreamForChange().R = ADP::NumberPtr(new ADP::Number(static_cast<long long>(rate)));
    SetModificationDate();
}

std::int64_t Sound::GetNumberOfSoundChannels() const
{
    const ADP::Stream_Sound& stream = Stream();
    return stream.C.IsEmpty() ? 1 : LoadTyped(stream.C).value;
}

void Sound::SetNumberOfSoundChannels(const std::int64_t channels)
{
    StreamForChange().C = ADP::IntegerPtr(new ADP::Integer(channels));
    SetModificationDate();
}

std::int64_t Sound::GetBitRate() const
{
    const ADP::Stream_Sound& stream = Stream();
    // /B counts the bits of one sample, not bits per second; 8 applies when it is absent.
    return stream.B.IsEmpty() ? 8 : LoadTyped(stream.B).value;
}

void Sound::SetBitRate(const std::int64_t bits)
{
    StreamForChange().B = ADP::IntegerPtr(new ADP::Integer(bits));
    SetModificationDate();
}

ADP::Stream_Sound::E Sound::GetEncoding() const
{
    return Stream().encoding;
}

void Sound::SetEncoding(const ADP::Stream_Sound::E encoding)
{
    // The cast to unsigned below turns a negative value into a huge one, so a single comparison
    // covers both ends; it relies on ALaw being the last value of the enumeration.
    Dict();
    // An encoding without a PDF name would be saved as Raw without a word.
    if (static_cast<std::uint32_t>(encoding) > static_cast<std::uint32_t>(ADP::Stream_Sound::E::ALaw))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint32_t>(encoding));
    StreamForChange().encoding = encoding;
}

Bastra::U8String Sound::GetSoundCompressionFormat() const
{
    const ADP::Stream_Sound& stream = Stream();
    // A stream without /CO is reported apart from a missing stream, for which Stream throws
    // ERR_INCONSISTENCY.
    if (stream.CO.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    Bastra::U8String format;
    Bastra::StrToU8(LoadTyped(stream.CO).value, format, 0);
    return format;
}

void Sound::SetSoundCompressionFormat(const std::string& format)
{
    StreamForChange().CO = ADP::NamePtr(new ADP::Name(format));
    SetModificationDate();
}

std::string Sound::GetSoundStreamContent() const
{
    return Stream().data;
}

void Sound::ExportSound(const std::wstring& path) const
{
    try {
        // Taken first: without a sound the target stays as it is.
        ExportToFile(path, GetSoundStreamContent());
    }
    FOLVEX_CATCH_ALL()
}

void Sound::SetFile(const std::wstring& path, const Bastra::U8String&)
{
    try {
        Dict();
        // Only read: a read-only file, or one on a read-only medium, serves.
        IO::File file(path, false, true);
        // The file's bytes become the stream data as they are, with no header interpreted; the
        // rate is set to 44100 whatever the file holds.
        const std::int64_t length = file.GetLength();
        ADP::Stream_SoundPtr fresh(new ADP::Stream_Sound());
        file.GetChars(0, static_cast<std::size_t>(length), fresh->data);
        fresh->R = ADP::NumberPtr(new ADP::Number(44100));
        // Reading is done by now, so a file that fails to open or read leaves the old sound in
        // place.
        m_Core->m_Document.AddNewObject(fresh);
        DictForChange().sound.sound = fresh;
    }
    FOLVEX_CATCH_ALL()
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
