/*
 * Reads media clips from their dictionaries, embeds files for new clips and exports the files of
 * existing ones. Create picks the class by /S. A clip data copies the MIME type and permission
 * when it is built but keeps the file specification as a handle, which is loaded again for each
 * request for the name or the bytes. EmbedFile belongs to no clip: its result is wrapped in an
 * EmbeddedFile, from which a new clip is then built.
 */
#include "Folvex/DAL/Actions/MediaClip.h"

#include "Bastra/Files.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Document/Stream_File.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/String.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/EmbeddedFile.h"
#include "Folvex/DAL/Values/EmbeddedFileSpecification.h"
#include "Folvex/DAL/Values/FileExport.h"
#include "Folvex/DAL/Values/FileSpecificationStrings.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

typedef MediaClip::Kind ClipKind;

MediaClip::Ptr MediaClip::Create(ADP::Dictionary_MediaClipPtr clip, Core::Ptr core)
{
    // Tested before the base constructor can see the handle, which would answer ERR_WRONG_PARAM
    // instead. A null core is left for that constructor to refuse.
    if (clip.IsEmpty())
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    const ADP::Dictionary_MediaClip& dictionary = LoadTyped(clip);
    if (dictionary.unknownKind) {
        // The /S the file gives (kept as read), empty without one.
        const COS::ConstObjectPtr kind = dictionary.keptEntries.Get("S");
        FOLVEX_THROW(ERR_INCONSISTENCY, kind ? kind->valueText : std::string());
    }
    switch (dictionary.Subtype) {
    case ClipKind::MCD:
        return Ptr(new MediaClipData(clip, core));
    case ClipKind::MCS:
        return Ptr(new MediaClipSection(clip, core));
    }
    // Reached when Subtype is neither case; the error then carries its number, not a /S text.
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned>(dictionary.Subtype));
}

MediaClip::MediaClip(ClipKind subtype, ADP::Dictionary_MediaClipPtr clip, Core::Ptr core)
    : m_Core(core), m_Clip(clip), m_Subtype(subtype)
{
    // Runs before the body of a derived constructor, so MediaClipData can load the clip without
    // testing the handle again.
    if (clip.IsEmpty() || !core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

MediaClip::MediaClip(ClipKind subtype, const std::u16string& name) : m_Subtype(subtype), m_Name(name) {}

MediaClip::~MediaClip() = default;

// ---- Clip data ----

MediaClipData::MediaClipData(const std::u16string& name, EmbeddedFile::Ptr embeddedFile,
                             const Bastra::U8String& mimeType, ADP::Dictionary_Media_Permissions::TTF permission)
    : MediaClip(ClipKind::MCD, name), m_MimeType(mimeType), m_Permission(permission)
{
    if (!embeddedFile || embeddedFile->GetFileSpecification().IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Only the handle is kept; the clip does not hold on to the EmbeddedFile.
    m_FileSpecification = embeddedFile->GetFileSpecification();
}

MediaClipData::MediaClipData(ADP::Dictionary_MediaClipPtr clip, Core::Ptr core)
    : MediaClip(ClipKind::MCD, clip, core)
{
    const ADP::Dictionary_MediaClip& dictionary = LoadTyped(clip);
    // May be empty, as when /D is a plain string. The clip is still made, and the name and byte
    // getters raise the error when called.
    m_FileSpecification = dictionary.mcd.D;
    if (!dictionary.mcd.P.IsEmpty())
        m_Permission = LoadTyped(dictionary.mcd.P).TF;
    if (!dictionary.mcd.CT.empty()) {
        // ASCII characters are the same single bytes in UTF-8, so the text is copied one for one.
        const std::string type = ADP::ASCIIConvert(dictionary.mcd.CT);
        m_MimeType.assign(type.begin(), type.end());
    }
}

MediaClipData::~MediaClipData() = default;

ADP::Dictionary_FileSpecificationPtr MediaClipData::EmbedFile(Core::Ptr core, const std::wstring& path)
{
    if (!core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // No file has the empty name: what opening it answers.
    if (path.empty())
        BASTRA_THROW_INFO(Bastra::CErrorInfo(ENOENT), path);
    try {
        // Read only; nothing enters the document before the bytes are here.
        const ADP::Dictionary_FileSpecificationPtr specification = EmbedFileFromPath(core->m_Document, path);
        // The name is the last component only: /tmp/film.mp4 is embedded as film.mp4.
        SetLocaleFileName(*specification, URI2FileSpecificationString(path));
        return specification;
    }
    FOLVEX_CATCH_ALL()
}

std::u16string MediaClipData::GetFileName() const
{
    if (m_FileSpecification.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const ADP::Dictionary_FileSpecification& spec = LoadTyped(m_FileSpecification);
    if (!spec.unicodeFileName.empty())
        return spec.unicodeFileName;
    // Byte names need converting, unlike /UF, which is returned as it is. Pointers are listed so
    // that the strings are not copied just to be tested.
    for (const std::string* bytes : {&spec.fileName, &spec.macFileName, &spec.unixFileName})
        if (!bytes->empty())
            return Bastra::ToU16(*bytes, 0);
    return std::u16string();
}

std::string MediaClipData::GetEmbededFileStream() const
{
    if (m_FileSpecification.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const ADP::Stream_FilePtr file = EmbeddedStream(LoadTyped(m_FileSpecification));
    // EmbeddedStream throws by itself without /EF; an empty handle means /EF is there but holds
    // none of the four streams.
    if (file.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    // Destroyed only after the returned string has been made, so the lock spans the whole copy.
    ADP::Memory::AutoLockPtr pin(file);
    return LoadTyped(file).data;
}

ADP::Stream_FilePtr MediaClipData::EmbeddedStream(const ADP::Dictionary_FileSpecification& specification)
{
    if (specification.embeddedFiles.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const ADP::Dictionary_EmbeddedFileStreams& files = LoadTyped(specification.embeddedFiles);
    // Chosen apart from the name: with /UF (movie.mp4) and an /EF holding only /F, GetFileName
    // answers from /UF while the bytes come from /EF /F.
    for (const ADP::Stream_FilePtr* file :
         {&files.unicodeFileName, &files.fileName, &files.macFileName, &files.unixFileName})
        if (!file->IsEmpty())
            return *file;
    return ADP::Stream_FilePtr();
}

void MediaClipData::ExportEmbededFileStream(const std::wstring& path)
{
    try {
        // The bytes first: a clip without them leaves the target alone.
        ExportToFile(path, GetEmbededFileStream());
    }
    FOLVEX_CATCH_ALL()
}

// ---- Clip section ----

MediaClipSection::MediaClipSection(ADP::Dictionary_MediaClipPtr clip, Core::Ptr core)
    : MediaClip(ClipKind::MCS, clip, core)
{
}

MediaClipSection::MediaClipSection(const std::u16string& name,
                                   const std::map<Bastra::U8String, Bastra::U8String>& alternates)
    : MediaClip(ClipKind::MCS, name)
{
    // The map holds each language once and yields them sorted, so fr and en given in that order
    // are stored as en, then fr.
    for (const auto& alternate : alternates)
        m_Alternates.emplace_back(Bastra::ToStr(alternate.first, 0), Bastra::ToStr(alternate.second, 0));
}

MediaClipSection::~MediaClipSection() = default;

Bastra::U8String MediaClipSection::GetAlternateTextDesc(const Bastra::U8String& language) const
{
    // Converted the same way as the stored languages, so equal languages compare equal. The match
    // is exact: en does not find en-US. A wrapped section has no descriptions stored, so every
    // lookup in it ends in the error below.
    const std::string wanted = Bastra::ToStr(language, 0);
    for (const auto& alternate : m_Alternates)
        if (alternate.first == wanted)
            return Bastra::ToU8(alternate.second, 0);
    FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
