// The document's pending signature request.
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

void Document::SetSignParams(const ObjID& id, const SigCertSel& params)
{
    if (sigObjID.number != 0)
        FOLVEX_THROW(ERR_OBJECT_ALREADY_EXISTS);
    sigObjID = id;
    signParams = params;
}

void Document::GetSignParams(ObjID& id, SigCertSel& params) const
{
    id = sigObjID;
    params = signParams;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
