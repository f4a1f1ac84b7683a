#include "Folvex/ADP/FieldTableRegistry.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace FieldTableRegistry {

namespace {

// Made on first use: classes list themselves while static objects are
// initialised, in an order no one chooses.
std::vector<FieldTableProbeMaker>& Listed()
{
    static std::vector<FieldTableProbeMaker> classes;
    return classes;
}

} // namespace

bool List(FieldTableProbeMaker make)
{
    Listed().push_back(make);
    return true;
}

const std::vector<FieldTableProbeMaker>& Classes()
{
    return Listed();
}

} // namespace FieldTableRegistry
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
