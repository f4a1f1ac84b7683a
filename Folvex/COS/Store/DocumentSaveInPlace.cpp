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
    const SaveState before = GetSaveState();
    try {
        auto file = boost::make_shared<IO::File>(sibling, false, false);
        SwitchStream(file, nullptr);
        Finalize(monitor);
        file->Flush();
        SyncFileToDisk(sibling);
        Bastra::FileMove(sibling, path);
    } catch (...) {
        RestoreSaveState(before);
        try {
            Bastra::FileRemove(sibling);
        } catch (...) {
        }
        throw;
    }
    return true;
}

Document::SaveState Document::GetSaveState() const
{
    SaveState state;
    state.stream = stream;
    state.crt = crt;
    state.catalogExists = catalogExists;
    state.directCatalog = directCatalog ? boost::make_shared<Object>(*directCatalog) : ObjectPtr();
    state.docInfoExists = docInfoExists;
    state.modified = modified;
    state.rewriteHeader = rewriteHeader;
    state.hybridXRef = hybridXRef;
    state.headerOffset = headerOffset;
    state.offsetBase = offsetBase;
    state.startXRef = startXRef;
    state.lineEndAt = lineEndAt;
    state.internalObjNums = internalObjNums;
    state.openObjStmID = openObjStmID;
    // The open object stream fills as objects are written: a copy.
    state.openObjStm = openObjStm ? boost::make_shared<Object>(*openObjStm) : ObjectPtr();
    state.openObjStmCount = openObjStmCount;
    state.openObjStmHeader = openObjStmHeader;
    state.undoSteps = undoSteps;
    state.redoSteps = redoSteps;
    state.sigObjID = sigObjID;
    state.sigDict = sigDict;
    state.signParams = signParams;
    return state;
}

void Document::RestoreSaveState(const SaveState& state)
{
    stream = state.stream;
    crt = state.crt;
    catalogExists = state.catalogExists;
    directCatalog = state.directCatalog ? boost::make_shared<Object>(*state.directCatalog) : ObjectPtr();
    docInfoExists = state.docInfoExists;
    modified = state.modified;
    rewriteHeader = state.rewriteHeader;
    hybridXRef = state.hybridXRef;
    headerOffset = state.headerOffset;
    offsetBase = state.offsetBase;
    startXRef = state.startXRef;
    lineEndAt = state.lineEndAt;
    internalObjNums = state.internalObjNums;
    openObjStmID = state.openObjStmID;
    openObjStm = state.openObjStm ? boost::make_shared<Object>(*state.openObjStm) : ObjectPtr();
    openObjStmCount = state.openObjStmCount;
    openObjStmHeader = state.openObjStmHeader;
    undoSteps = state.undoSteps;
    redoSteps = state.redoSteps;
    sigObjID = state.sigObjID;
    sigDict = state.sigDict;
    signParams = state.signParams;
    // Object streams the failed save wrote may be cached under numbers that
    // are free again.
    objStmCache.clear();
    failedObjStms.clear();
    firstGapHint = 0;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
