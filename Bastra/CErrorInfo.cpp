// errno values as error records: "C::" and the symbol, with ": " and a
// description where the platform defines the symbol.
#include "Errors.h"

#include <cerrno>
#include <locale>
#include <sstream>

namespace Vantrelle {
namespace Bastra {

namespace {

struct ErrnoRow
{
    int number;
    const char* symbol;
    const char* description;
};

const ErrnoRow kErrnoRows[] = {
#include "ErrnoTable.inc"
};

} // namespace

CErrorInfo::CErrorInfo(int errorNumber) : ErrorInfo("C::")
{
    // The first row whose symbol has this value wins (on some platforms two
    // symbols share one number).
    for (const ErrnoRow& row : kErrnoRows) {
        if (row.number == errorNumber) {
            code += row.symbol;
            if (row.description && *row.description) {
                code += ": ";
                code += row.description;
            }
            return;
        }
    }
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << errorNumber;
    code += stream.str();
}

} // namespace Bastra
} // namespace Vantrelle
