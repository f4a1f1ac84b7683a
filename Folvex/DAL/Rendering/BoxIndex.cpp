/*
 * Answers which stored boxes touch a given one, by a plain scan up to 16 boxes and through a Boost
 * R-tree beyond that. Adding a box drops the tree, so the next question on a large index builds it
 * again from the whole list; alternating the two costs a full build each time. Boxes with a NaN or
 * swapped corners stay out of the tree, and their numbers are joined to its answer afterwards.
 */
#include "Folvex/DAL/Rendering/BoxIndex.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// Up to this many boxes are scanned in turn.
constexpr std::size_t c_ScannedBoxes = 16;

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
typedef bg::model::point<double, 2, bg::cs::cartesian> TreePoint;
typedef bg::model::box<TreePoint> TreeBox;
typedef std::pair<TreeBox, std::size_t> TreeValue;

TreeBox TreeBoxOf(const BoxIndex::Box& box)
{
    return TreeBox(TreePoint(box.x1, box.y1), TreePoint(box.x2, box.y2));
}

bool Meet(const BoxIndex::Box& a, const BoxIndex::Box& b)
{
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

} // namespace

struct BoxIndex::Tree
{
    bgi::rtree<TreeValue, bgi::quadratic<16>> tree;
};

BoxIndex::BoxIndex() = default;
// Defaulted here, where Tree is complete, since unique_ptr must see the whole type to delete it.
BoxIndex::~BoxIndex() = default;
BoxIndex::BoxIndex(BoxIndex&&) noexcept = default;
BoxIndex& BoxIndex::operator=(BoxIndex&&) noexcept = default;

void BoxIndex::Add(const Box& box)
{
    m_Boxes.push_back(box);
    m_Tree.reset();
    // Negated so that a NaN, which fails every comparison, lands here too, as does x1 = 5 with x2
    // = 3.
    if (!(box.x1 <= box.x2 && box.y1 <= box.y2))
        m_Everywhere.push_back(m_Boxes.size() - 1);
}

void BoxIndex::Meeting(const Box& box, std::vector<std::size_t>& found) const
{
    found.clear();
    if (m_Boxes.size() <= c_ScannedBoxes)
    {
        for (std::size_t i = 0; i < m_Boxes.size(); ++i)
            if (Meet(m_Boxes[i], box) || !(m_Boxes[i].x1 <= m_Boxes[i].x2 && m_Boxes[i].y1 <= m_Boxes[i].y2))
                found.push_back(i);
        return;
    }
    if (!m_Tree)
    {
        std::vector<TreeValue> values;
        values.reserve(m_Boxes.size());
        for (std::size_t i = 0; i < m_Boxes.size(); ++i)
            if (m_Boxes[i].x1 <= m_Boxes[i].x2 && m_Boxes[i].y1 <= m_Boxes[i].y2)
                values.emplace_back(TreeBoxOf(m_Boxes[i]), i);
        // Built packed from all the boxes at once.
        std::unique_ptr<Tree> tree(new Tree{decltype(Tree::tree)(values.begin(), values.end())});
        m_Tree = std::move(tree);
    }
    // The tree's intersection counts boxes that only touch, as Meet does;
    // the numbers go straight into found.
    struct Numbers
    {
        std::vector<std::size_t>* found;
        // The query writes each hit as an assignment through this output iterator; copies of it
        // share one vector by pointer.
        Numbers& operator=(const TreeValue& value)
        {
            found->push_back(value.second);
            return *this;
        }
        Numbers& operator*() { return *this; }
        Numbers& operator++() { return *this; }
        Numbers& operator++(int) { return *this; }
    };
    m_Tree->tree.query(bgi::intersects(TreeBoxOf(box)), Numbers{&found});
    // No number comes twice, as these boxes were left out of the tree; sorting then restores
    // ascending order, which the tree does not keep.
    found.insert(found.end(), m_Everywhere.begin(), m_Everywhere.end());
    std::sort(found.begin(), found.end());
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
