// A sound annotation: an icon carrying a sound stream of sample bytes with
// their sampling rate, channels, bits per sample, encoding and compression
// format. Samples are imported from and exported to files unchanged, with
// no header. The class draws nothing of its own.
#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/Media/Stream_Sound.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Sound : public MarkupAnnotation
{
public:
    typedef boost::shared_ptr<Sound> Ptr;

    // Another subtype than Sound is ERR_WRONG_PARAM with its number.
    Sound(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new sound annotation: the keys of the markup base (opacity 1), no
    // sound yet.
    Sound(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
          const RectAltUS& rect, const std::wstring& name);
    ~Sound() override;

    // "Speaker" when /Name is absent.
    COS::NameString GetIcon() const;
    // Not empty (else ERR_WRONG_PARAM); a new name drops /AP.
    void SetIcon(const COS::NameString& icon);

    // The stream entries. Without a sound stream every getter is
    // ERR_INCONSISTENCY; each setter creates an empty stream first.
    // No /R: ERR_INCONSISTENCY; a real rate is truncated toward zero.
    std::int64_t GetSampleRate() const;
    void SetSampleRate(const std::int64_t rate);
    // 1 when absent.
    std::int64_t GetNumberOfSoundChannels() const;
    void SetNumberOfSoundChannels(const std::int64_t channels);
    // Bits per sample per channel; 8 when absent.
    std::int64_t GetBitRate() const;
    void SetBitRate(const std::int64_t bits);
    ADP::Stream_Sound::E GetEncoding() const;
    // One of the four encodings (else ERR_WRONG_PARAM with it); /M stays.
    void SetEncoding(const ADP::Stream_Sound::E encoding);
    // No /CO: ERR_OBJECT_NOT_FOUND.
    Bastra::U8String GetSoundCompressionFormat() const;
    void SetSoundCompressionFormat(const std::string& format);
    // The sample bytes, decoded from the stream's filters.
    std::string GetSoundStreamContent() const;

    // Writes the sample bytes, and nothing else, to a new file at path or
    // in place of the file there: written beside it and renamed over it, so
    // a link there is replaced rather than followed and a failure leaves the
    // old file as it was. Without a sound stream: ERR_INCONSISTENCY, and the
    // file is not touched.
    void ExportSound(const std::wstring& path) const;
    // A new sound stream holding the file's bytes as they are, rate 44100;
    // the file is only read, so a read-only one serves. The second
    // argument has no effect. /M stays.
    void SetFile(const std::wstring& path, const Bastra::U8String& unused);

private:
    const ADP::Stream_Sound& Stream() const;
    // The stream for a change: a new indirect empty one when there is none.
    ADP::Stream_Sound& StreamForChange();
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
