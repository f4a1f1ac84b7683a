// The PDF version of a document. The parser, the writer and the content
// stages compare versions, so the values are ordered: 0 stands for 1.0 and
// 7 for 1.7.
#pragma once

#include <cstdint>

namespace Vantrelle {
namespace Folvex {

enum PDFVersion : std::int32_t
{
    PDF_1_0 = 0,
    PDF_1_1 = 1,
    PDF_1_2 = 2,
    PDF_1_3 = 3,
    PDF_1_4 = 4,
    PDF_1_5 = 5,
    PDF_1_6 = 6,
    PDF_1_7 = 7
};

} // namespace Folvex
} // namespace Vantrelle
