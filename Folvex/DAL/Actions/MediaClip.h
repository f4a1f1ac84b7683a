// Media clips: what a media rendition plays. A clip data names the media
// file (usually embedded in the document) with its MIME type and the
// permission to write it to a temporary file; a clip section is a part of
// another clip with descriptions in several languages.
//
// A clip read from a document wraps its dictionary and shares it; a clip
// built from values has no core and no dictionary. Clips have no writer: a
// media rendition built from a clip makes its own clip dictionary
// (Rendition.h).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/Document/Stream_File.h"
#include "Folvex/ADP/Media/Dictionary_MediaClip.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class EmbeddedFile;

class MediaClip
{
public:
    typedef boost::shared_ptr<MediaClip> Ptr;
    // The clip kinds (the typed dictionary's member of the same name hides
    // the type there).
    typedef enum ADP::Dictionary_MediaClip::Subtype Kind;

    // The class of the dictionary's /S: a MediaClipData for MCD, a
    // MediaClipSection for MCS; a clip of another kind is
    // ERR_INCONSISTENCY with its /S. An empty handle is
    // ERR_MM_GENERAL_FAILURE, as reading through it is.
    static Ptr Create(ADP::Dictionary_MediaClipPtr clip, Core::Ptr core);

    // Wraps a dictionary; an empty handle or a null core is
    // ERR_WRONG_PARAM. The name is left empty.
    MediaClip(Kind subtype, ADP::Dictionary_MediaClipPtr clip, Core::Ptr core);
    // A new clip from values, with no core and no dictionary.
    MediaClip(Kind subtype, const std::u16string& name);
    virtual ~MediaClip();

    Kind GetMediaType() const { return m_Subtype; }
    std::u16string GetName() const { return m_Name; }

    bool operator==(const MediaClip&) const { return false; }

protected:
    Core::Ptr m_Core;
    ADP::Dictionary_MediaClipPtr m_Clip;

private:
    Kind m_Subtype;
    std::u16string m_Name;
};

class MediaClipData : public MediaClip
{
public:
    typedef boost::shared_ptr<MediaClipData> Ptr;

    // A clip of an embedded file: its file specification is shared, not
    // copied; no file (or one without a file specification) is
    // ERR_WRONG_PARAM.
    MediaClipData(const std::u16string& name, boost::shared_ptr<EmbeddedFile> embeddedFile,
                  const Bastra::U8String& mimeType, ADP::Dictionary_Media_Permissions::TTF permission);
    // Wraps a clip data: /D when it is a file specification dictionary,
    // /P /TF (TEMPNEVER without /P), /CT.
    MediaClipData(ADP::Dictionary_MediaClipPtr clip, Core::Ptr core);
    ~MediaClipData() override;

    // Embeds the file at path into the document, read and never opened for
    // writing: a new file specification (the last path component as /F and
    // /UF) whose /EF /F and /UF share one new stream with /Params /Size.
    // Nothing is registered before the file has been read.
    static ADP::Dictionary_FileSpecificationPtr EmbedFile(Core::Ptr core, const std::wstring& path);
    // The first of /EF /UF, /F, /Mac and /Unix that is set (/DOS never);
    // an empty handle when none is. No /EF: ERR_OBJECT_NOT_FOUND.
    static ADP::Stream_FilePtr EmbeddedStream(const ADP::Dictionary_FileSpecification& specification);

    // /UF, /F, /Mac or /Unix, the first not empty (/DOS never); empty when
    // none is. No file specification: ERR_OBJECT_NOT_FOUND.
    std::u16string GetFileName() const;
    // The bytes of /EF /UF, /F, /Mac or /Unix, the first set; none, no /EF
    // or no file specification: ERR_OBJECT_NOT_FOUND.
    std::string GetEmbededFileStream() const;
    Bastra::U8String GetMimeData() const { return m_MimeType; }
    ADP::Dictionary_Media_Permissions::TTF GetMediaPermission() const { return m_Permission; }
    ADP::Dictionary_FileSpecificationPtr GetFileSpecification() const { return m_FileSpecification; }
    // Writes the embedded file into a new file at path or in place of the
    // file there. The bytes are taken first; they are written beside the
    // target and renamed over it, so a link there is replaced rather than
    // followed and a failure leaves the old file as it was.
    void ExportEmbededFileStream(const std::wstring& path);

private:
    ADP::Dictionary_FileSpecificationPtr m_FileSpecification;
    Bastra::U8String m_MimeType;
    ADP::Dictionary_Media_Permissions::TTF m_Permission = ADP::Dictionary_Media_Permissions::TEMPNEVER;
};

class MediaClipSection : public MediaClip
{
public:
    typedef boost::shared_ptr<MediaClipSection> Ptr;

    // Wraps a clip section; its alternate texts are left empty.
    MediaClipSection(ADP::Dictionary_MediaClipPtr clip, Core::Ptr core);
    // A section with one description per language, in ascending byte order
    // of the language; texts that the locale cannot hold are
    // Bastra::wrongFormat.
    MediaClipSection(const std::u16string& name, const std::map<Bastra::U8String, Bastra::U8String>& alternates);
    ~MediaClipSection() override;

    // The text of the first description in exactly this language; none:
    // ERR_OBJECT_NOT_FOUND.
    Bastra::U8String GetAlternateTextDesc(const Bastra::U8String& language) const;

private:
    // Language and text of each description, in the order read: plain
    // pairs, as the section only ever looks them up.
    std::vector<std::pair<std::string, std::string>> m_Alternates;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
