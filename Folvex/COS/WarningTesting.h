// For tests: the warnings the library reports while a collector lives.
#pragma once

#include <string>
#include <vector>

#include "Bastra/Errors.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Testing {

// Installs itself as the warning handler and removes every handler when it
// ends; one at a time.
class WarningCollector final : public WarningHandler
{
public:
    WarningCollector() { SetWarningHandler(this); }
    ~WarningCollector() { SetWarningHandler(nullptr); }
    WarningCollector(const WarningCollector&) = delete;
    WarningCollector& operator=(const WarningCollector&) = delete;

    void ProcessWarning(const Bastra::Errors& warnings) override { received.push_back(warnings); }

    // The code text of each report's last record, in order.
    std::vector<std::string> Codes() const
    {
        std::vector<std::string> codes;
        for (const Bastra::Errors& warnings : received)
            codes.push_back(warnings.back().code);
        return codes;
    }
    void Clear() { received.clear(); }

    std::vector<Bastra::Errors> received;
};

} // namespace Testing
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
