/*
 * Converts between file specifications and the wide-string paths of actions: reading takes the
 * first name present, while writing stores the name in two encodings.
 */
#include "Folvex/DAL/Actions/ActionFileSpecification.h"

#include "Bastra/StringKinds.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

std::wstring ActionFilePath(const ADP::Dictionary_FileSpecification& specification)
{
    if (!specification.unicodeFileName.empty()) {
        std::wstring path;
        Bastra::U16ToWStr(specification.unicodeFileName, path);
        return path;
    }
    for (const std::string* bytes :
         {&specification.fileName, &specification.macFileName, &specification.unixFileName})
        if (!bytes->empty())
            return ActionFilePath(*bytes);
    return std::wstring();
}

std::wstring ActionFilePath(const std::string& bytes)
{
    return Bastra::ToWStr(bytes, 0);
}

ADP::Dictionary_FileSpecificationPtr MakeActionFileSpecification(const std::wstring& name)
{
    ADP::Dictionary_FileSpecificationPtr made(new ADP::Dictionary_FileSpecification());
    // Lossy for characters the locale lacks; the name still reads back whole because
    // ActionFilePath looks at unicodeFileName first.
    made->fileName = Bastra::ToStr(name, '_');
    Bastra::WStrToU16(name, made->unicodeFileName);
    return made;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
