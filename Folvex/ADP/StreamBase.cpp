/*
 * Holds a stream's data apart from its dictionary entries and joins the two again on writing.
 * StartObject supplies the data, and SaveSerialize adds the kept entries to it.
 */
#include "Folvex/ADP/StreamBase.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/StreamDataHandover.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

StreamBase::StreamBase() : CommonProperties(Memory::Swapable::PriorityStream) {}

StreamBase::StreamBase(Document& document, const COS::ConstObjectPtr& object)
    : CommonProperties(Memory::Swapable::PriorityStream, document, object)
{
    // The base constructor has already rejected a null object. The kind is checked before the data
    // are taken, because taking them can empty the object.
    if (object->kind != cosKind)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    data = TakeStreamData(object);
}

StreamBase::~StreamBase() = default;

COS::ObjectPtr StreamBase::StartObject() const
{
    COS::ObjectPtr out = boost::make_shared<COS::Object>();
    out->MakeStream(std::string());
    out->valueText = data;
    return out;
}

COS::ObjectPtr StreamBase::SaveSerialize() const
{
    COS::ObjectPtr out = StartObject();
    for (std::size_t i = 0; i < keptEntries.Size(); ++i) {
        const COS::Dictionary::DicItem& item = keptEntries[i];
        // An entry already present in out wins. Each added value gets a COS object of its own, so
        // out does not share the kept one.
        if (!out->dictItems.Get(item.key))
            out->dictItems.Set(item.key, boost::make_shared<COS::Object>(*item.value));
    }
    return out;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
