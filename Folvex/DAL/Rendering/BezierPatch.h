// The boundary of one shading patch as an AGG vertex source: four cubic
// Bezier edges through the patch's control points, from corner (0, 0) along
// row 0, down column 3, back along row 3 and up column 0.
#pragma once

#include "Patch.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class BezierPatch
{
public:
    BezierPatch();

    // Attaches the patch (not owned); does not rewind.
    void init(const Patch* patch) { m_Patch = patch; }

    void rewind(unsigned pathId);
    // The next outline point and its AGG command: a move-to, twelve cubic
    // curve points, then the stop command, which it keeps returning (with
    // corner (0, 0)) until rewound. Without a patch: stop at (0, 0).
    unsigned vertex(double* x, double* y);

    // Corner i in the order (0, 0), (0, 3), (3, 3), (3, 0), counted
    // cyclically: 4 is (0, 0) again.
    double vertexX(unsigned i) const;
    double vertexY(unsigned i) const;

    // The area of the quadrilateral of the four corners (the curved edges do
    // not count), never negative; 0 without a patch.
    double area() const;

private:
    struct Entry
    {
        unsigned char row;
        unsigned char column;
        unsigned char command;
    };
    static const unsigned kEntries = 14;

    double X(const Entry& entry) const;
    double Y(const Entry& entry) const;

    const Patch* m_Patch = nullptr;
    unsigned m_Index = 0;
    Entry m_Outline[kEntries];
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
