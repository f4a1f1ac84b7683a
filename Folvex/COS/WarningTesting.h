// Test support: the warnings the library reports while a collector lives.
#pragma once

#include <vector>

#include "Bastra/Errors.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Testing {

// Installed as the warning handler for its lifetime; none is installed
// afterwards.
class CollectedWarnings : public WarningHandler
{
public:
    CollectedWarnings() { SetWarningHandler(this); }
    ~CollectedWarnings() { SetWarningHandler(nullptr); }
    CollectedWarnings(const CollectedWarnings&) = delete;
    CollectedWarnings& operator=(const CollectedWarnings&) = delete;

    void ProcessWarning(const Bastra::Errors& warnings) override { lists.push_back(warnings); }

    std::vector<Bastra::Errors> lists;
};

} // namespace Testing
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
