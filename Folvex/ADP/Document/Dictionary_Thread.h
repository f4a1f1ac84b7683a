// An article thread: its first bead and its thread information. The beads
// form a ring through their /N entries, from the first bead back to it.
#pragma once

#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Bead;
typedef Memory::SwapablePtr<Dictionary_Bead> Dictionary_BeadPtr;

class Dictionary_Thread : public TypedDictionary<Dictionary_Thread>
{
public:
    Dictionary_Thread();
    // /Type, when present, must be the name Thread (else ERR_PDF_SYNTAX).
    Dictionary_Thread(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Thread() override;

    // A dictionary whose /Type is absent or Thread.
    static Memory::SwapablePtr<Dictionary_Thread> Create(Document& document, const COS::ConstObjectPtr& object,
                                                         bool check);
    static const FieldTable<Dictionary_Thread>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // The ids of the thread's beads in reading order: the first bead, then
    // each bead's /N until the ring comes back to the first. Beads are read
    // as the document holds them now, without binding them to a class. The
    // ring ends early at a bead whose /N is missing, is no reference or
    // names no dictionary. A bead met twice before the ring closes (a ring
    // that loops back to a later bead) is ERR_PDF_STRUCTURE with the bead's
    // number and generation, so a damaged ring never loops. A first bead
    // given inline is no member of a ring: no id. Read failures other than
    // a missing object pass on.
    std::vector<COS::ObjID> GetBeadChain(Document& document) const;

    AssignedValue<Dictionary_BeadPtr> F; // F: the first bead
    AssignedValue<Dictionary_DocumentInformationPtr> I;// I: the thread information
};

typedef Memory::SwapablePtr<Dictionary_Thread> Dictionary_ThreadPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
