/*
 * Walks a patch's boundary through a table of fourteen entries, each a row, a column and an AGG
 * command, which the constructor fills once. vertex() steps an index through that table, while the
 * corner and area queries read every third entry and leave the index alone. Coordinates are
 * fetched from the attached patch on each call, so the patch must outlive its use here.
 */
#include "BezierPatch.h"

#include <cmath>

#include <agg_basics.h>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

BezierPatch::BezierPatch()
{
    // The corners must stay at entries 0, 3, 6, 9 and, closing the loop, 12: the corner and area
    // queries count on that spacing.
    static const unsigned char kWalk[kEntries][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3},
                                                     {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}, {0, 0}, {0, 0}};
    for (unsigned i = 0; i < kEntries; ++i) {
        m_Outline[i].row = kWalk[i][0];
        m_Outline[i].column = kWalk[i][1];
        m_Outline[i].command = static_cast<unsigned char>(agg::path_cmd_curve4);
    }
    m_Outline[0].command = static_cast<unsigned char>(agg::path_cmd_move_to);
    m_Outline[kEntries - 1].command = static_cast<unsigned char>(agg::path_cmd_stop);
}

void BezierPatch::rewind(unsigned /*pathId*/)
{
    m_Index = 0;
}

unsigned BezierPatch::vertex(double* x, double* y)
{
    if (m_Patch == nullptr) {
        *x = *y = 0.0;
        return agg::path_cmd_stop;
    }
    // Past the stop entry the walk stays on it.
    const Entry& entry = m_Outline[m_Index < kEntries ? m_Index : kEntries - 1];
    *x = X(entry);
    *y = Y(entry);
    if (m_Index < kEntries)
        ++m_Index;
    return entry.command;
}

double BezierPatch::X(const Entry& entry) const
{
    return m_Patch->m_X[4 * entry.row + entry.column];
}

double BezierPatch::Y(const Entry& entry) const
{
    return m_Patch->m_Y[4 * entry.row + entry.column];
}

double BezierPatch::vertexX(unsigned i) const
{
    return m_Patch != nullptr ? X(m_Outline[3 * (i % 4)]) : 0.0;
}

double BezierPatch::vertexY(unsigned i) const
{
    return m_Patch != nullptr ? Y(m_Outline[3 * (i % 4)]) : 0.0;
}

double BezierPatch::area() const
{
    if (m_Patch == nullptr)
        return 0.0;
    double sum = 0.0;
    // Shoelace sum; k = 3 pairs entry 9 with entry 12, the first corner again, so no wrap-around
    // is needed.
    for (unsigned k = 0; k < 4; ++k) {
        const Entry& a = m_Outline[3 * k];
        const Entry& b = m_Outline[3 * (k + 1)];
        sum += X(a) * Y(b) - X(b) * Y(a);
    }
    return 0.5 * std::fabs(sum);
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
