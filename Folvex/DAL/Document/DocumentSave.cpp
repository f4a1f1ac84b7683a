// The modification test and saving: a modified document gets a new ModDate
// in its information dictionary, then the core writes it. Saving never puts
// the file being read at risk: a stream over that very file is refused, and a
// save by path onto it is built beside it and renamed over it.
#include <sys/stat.h>

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Document/DocumentMetadata.h"
#include "Folvex/DAL/Values/Date.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The file a stream reads or writes; empty for any other stream.
std::wstring FilePath(const IO::Stream::Ptr& stream)
{
    const IO::File* file = dynamic_cast<const IO::File*>(stream.get());
    return file != nullptr ? file->GetFilePath() : std::wstring();
}

// Whether two paths name one file (device and inode), both existing.
bool SameFile(const std::wstring& a, const std::wstring& b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat first, second;
    if (::stat(Bastra::ToU8Sys(a).c_str(), &first) != 0 || ::stat(Bastra::ToU8Sys(b).c_str(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

bool Document::IsModified() const
{
    // The information dictionary the store reserved for a file that had none
    // counts too: the next save writes it, with its ModDate.
    return m_Core->IsModified();
}

void Document::StampModification()
{
    if (!IsModified())
        return;
    const ADP::Dictionary_DocumentInformationPtr& info = BindInfo(*m_Core);
    const Date now = Date::GetCurrent();
    info.PrepareChange();
    info->modDate = now;
    // An XMP packet states the modification date too; a stale one would
    // contradict the information dictionary.
    KeepMetadataInStep(*m_Core, XmpProperty::ModifyDate, Bastra::ToU16(now.ToWString()));
}

void Document::Save(Bastra::ProgressMonitor* monitor)
{
    StampModification();
    m_Core->Save(monitor);
}

void Document::SaveTo(IO::Stream::Ptr stream, Bastra::ProgressMonitor* monitor)
{
    StampModification();
    // A stream over the file being read is refused whatever its state: it
    // holds the bytes being read, or, opened by emptying it, has lost them
    // already. Saving in place is what Save and SaveTo(path) are for.
    const COS::Document::Ptr cos = m_Core->m_Document.GetCOSDocument();
    if (stream && cos && SameFile(FilePath(stream), FilePath(cos->stream)))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    m_Core->SaveTo(stream, monitor);
}

void Document::SaveTo(const std::wstring& path, Bastra::ProgressMonitor* monitor)
{
    if (path.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    StampModification();
    m_Core->SaveToFile(path, monitor);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
