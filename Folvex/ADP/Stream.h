// A stream whose dictionary has no class of its own: its data, and every
// dictionary entry kept as it was.
#pragma once

#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/ADP/StreamBase.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Stream : public StreamBase
{
public:
    Stream();
    Stream(Document& document, const COS::ConstObjectPtr& object);
    ~Stream() override;

    COS::ObjectPtr SaveSerialize() const override;
    static Memory::SwapablePtr<Stream> Create(Document& document, const COS::ConstObjectPtr& object, bool check);
    // No rows: every entry but /Length is kept.
    static const FieldTable<Stream>& Fields();
};

typedef Memory::SwapablePtr<Stream> StreamPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
