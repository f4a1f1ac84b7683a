// The paragraph-recognition settings that the tests and fuzz targets of the
// content editor start from: every check on, tolerances of ordinary body
// text, no dropped capitals, each token offered to the newest paragraph.
#pragma once

#include "Folvex/DAL/Content/Editor/Paragraph.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

inline RecognizingParams BodyTextParagraphs()
{
    RecognizingParams p;
    p.keepDroppedCapital = false;
    p.minRowsNum = 0;
    p.fontSizeTolerance = 1;
    p.verticalSpacingTolerance = 0.2;
    p.maxVerticalSpacing = 2;
    p.sameRowTolerance = 0.5;
    p.firstRowIndentTolerance = 0.1;
    p.leftAlignmentTolerance = 2;
    p.droppedCapitalRatio = 1.5;
    p.fontChangeBreak = 0;
    p.recognizeParagraphs = true;
    p.droppedCapitals = false;
    p.checkFontSize = true;
    p.checkHorizontalSpacing = true;
    p.checkVerticalSpacing = true;
    p.checkLeftAlignment = true;
    p.maxParagraphsBack = 1;
    return p;
}

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
