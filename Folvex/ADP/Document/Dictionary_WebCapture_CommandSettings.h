// The settings of a web capture command (its /S): the global and the
// converter-specific settings, none of them modelled; every entry is kept
// and written back as it was.
#pragma once

#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_WebCapture_CommandSettings : public TypedDictionary<Dictionary_WebCapture_CommandSettings>
{
public:
    Dictionary_WebCapture_CommandSettings();
    Dictionary_WebCapture_CommandSettings(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_WebCapture_CommandSettings() override;

    static const FieldTable<Dictionary_WebCapture_CommandSettings>& Fields();
};

typedef Memory::SwapablePtr<Dictionary_WebCapture_CommandSettings> Dictionary_WebCapture_CommandSettingsPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
