// Saving a document over the file it came from without ever putting that
// file at risk: the new file is completed beside it and renamed over it.
#include "Folvex/COS/Store/Document.h"

#include <cerrno>
#include <cstdio>

#include <boost/make_shared.hpp>

#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Store/SiblingFile.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

bool Document::SaveInPlace(const std::wstring& path, Bastra::ProgressMonitor* monitor)
{
    if (!modified)
        return false;
    const std::wstring sibling = CreateSiblingFile(path);
    const IO::Stream::Ptr previous = stream;
    try {
        auto file = boost::make_shared<IO::File>(sibling, false, false);
        SwitchStream(file, nullptr);
        Finalize(monitor);
        file->Flush();
        SyncFileToDisk(sibling);
        Bastra::FileMove(sibling, path);
    } catch (...) {
        stream = previous;
        try {
            Bastra::FileRemove(sibling);
        } catch (...) {
        }
        throw;
    }
    return true;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
