// The document's attachments: listing, adding and removing the entries of
// the catalog's /EmbeddedFiles name tree.
#include "Folvex/DAL/Document/Document.h"

#include <boost/make_shared.hpp>

#include "Bastra/Paths.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/CatalogAccess.h"
#include "Folvex/DAL/Document/EmbeddedFileDeletion.h"
#include "Folvex/DAL/Names/EmbeddedFiles.h"
#include "Folvex/DAL/Values/EmbeddedFileSpecification.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Whether the tree exists at all.
bool HasTree(const Core& core)
{
    const ADP::Dictionary_CatalogPtr& catalog = CheckedCatalog(core);
    const ADP::Dictionary_NamePtr names = catalog->names;
    return !names.IsEmpty() && !names->embeddedFiles.IsEmpty();
}

// Files the entry under a key the tree does not hold yet (else
// ERR_OBJECT_ALREADY_EXISTS with the key; an empty key is ERR_WRONG_PARAM).
// On failure the objects made for it go again, so a refused file's bytes
// are never saved.
void FileEntry(const Core::Ptr& core, const std::string& key,
               const ADP::Dictionary_FileSpecificationPtr& specification)
{
    std::vector<ADP::Memory::SwapablePtrBase> made;
    GatherEmbeddedFileObjects(specification, made);
    try {
        if (key.empty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
        if (!NameTreeGetEmbeddedFileADP(core, key).IsEmpty())
            FOLVEX_THROW(ERR_OBJECT_ALREADY_EXISTS, key);
        NameTreeAddEmbeddedFileADP(core, key, specification);
    } catch (...) {
        for (const ADP::Memory::SwapablePtrBase& object : made)
            core->m_Document.DeleteObject(object);
        throw;
    }
}

} // namespace

void Document::GetAttachments(std::vector<Attachment::Ptr>& attachments) const
{
    try {
        if (!HasTree(*m_Core))
            return;
        attachments.clear();
        std::vector<std::string> keys;
        std::vector<ADP::Dictionary_FileSpecificationPtr> specifications;
        NameTreeGetEmbeddedFilesADP(m_Core, keys, specifications);
        attachments.reserve(keys.size());
        for (const std::string& key : keys)
            attachments.push_back(boost::make_shared<Attachment>(key, m_Core));
    }
    FOLVEX_CATCH_ALL()
}

void Document::AddAttachment(const std::wstring& path)
{
    try {
        // The tree first: it stays, even when the file cannot be read.
        EnsureEmbeddedFilesTree(CheckedCatalog(*m_Core));
        // The key is UTF-8 whatever the locale: a locale that cannot spell
        // a name would turn it into "_" and lose it.
        std::string key;
        Bastra::WStrToU8Sys(Bastra::GetFileDirName(path), key);
        FileEntry(m_Core, key, EmbedFileFromPath(m_Core->m_Document, path));
    }
    FOLVEX_CATCH_ALL()
}

void Document::AddAttachment(const std::string& name, const std::string& data)
{
    try {
        EnsureEmbeddedFilesTree(CheckedCatalog(*m_Core));
        std::string bytes = data;
        const ADP::Dictionary_FileSpecificationPtr specification =
            NewEmbeddedFileSpecification(m_Core->m_Document, std::wstring(), bytes, true);
        specification->fileName = name;
        specification->unicodeFileName.clear();
        FileEntry(m_Core, name, specification);
    }
    FOLVEX_CATCH_ALL()
}

void Document::RemoveAttachment(const std::wstring& name)
{
    // An empty name names nothing (absent entries are not empty names).
    if (name.empty())
        return;
    const std::u16string wide = Bastra::ToU16(name);
    std::string narrow;
    Bastra::WStrToU8Sys(name, narrow);
    // The name's bytes in the locale, as the attachment's name is read from
    // "F", "Mac" or "Unix"; a name the locale cannot spell matches by its
    // UTF-8 bytes alone (no "_" stands in for a letter).
    std::string local;
    try {
        Bastra::WStrToStr(name, local, 0);
    } catch (...) {
        local.clear();
    }
    const auto narrowMatch = [&](const std::string& bytes) {
        return bytes == narrow || (!local.empty() && bytes == local);
    };
    std::vector<std::string> keys;
    std::vector<ADP::Dictionary_FileSpecificationPtr> specifications;
    NameTreeGetEmbeddedFilesADP(m_Core, keys, specifications);
    std::vector<ADP::Memory::SwapablePtrBase> removed;
    for (std::size_t at = 0; at < keys.size(); ++at) {
        bool match = false;
        {
            const ADP::Dictionary_FileSpecification& specification = LoadTyped(specifications[at]);
            match = specification.unicodeFileName == wide || narrowMatch(specification.fileName) ||
                    narrowMatch(specification.macFileName) || narrowMatch(specification.unixFileName);
            if (match)
                GatherEmbeddedFileObjects(specifications[at], removed);
        }
        if (match)
            NameTreeRemoveEmbeddedFile(m_Core, keys[at]);
    }
    // The data go with the entries, unless something else still uses them.
    DeleteUnreachableObjects(*m_Core, removed);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
