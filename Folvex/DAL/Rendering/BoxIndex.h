// Boxes indexed once for the question which of them share a point with a
// box given: the contours of a clip path by their boxes, so that an outline
// is cut by the contours near it only. A few boxes are scanned in turn;
// more go into a tree built on the first question.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class BoxIndex
{
public:
    // A box: x1, y1, x2, y2 with x1 <= x2 and y1 <= y2.
    struct Box
    {
        double x1, y1, x2, y2;
    };

    BoxIndex();
    ~BoxIndex();
    BoxIndex(BoxIndex&&) noexcept;
    BoxIndex& operator=(BoxIndex&&) noexcept;
    BoxIndex(const BoxIndex&) = delete;
    BoxIndex& operator=(const BoxIndex&) = delete;

    // Adds the next box (its number is the count of boxes before it). A box
    // that is not one (a NaN coordinate, or a corner past the other) meets
    // every box.
    void Add(const Box& box);
    std::size_t Size() const { return m_Boxes.size(); }

    // The numbers of the boxes that share a point with the closed box given
    // (touching counts), ascending, into found (emptied first).
    void Meeting(const Box& box, std::vector<std::size_t>& found) const;

private:
    struct Tree;

    std::vector<Box> m_Boxes;
    // The numbers of the boxes that meet every box.
    std::vector<std::size_t> m_Everywhere;
    // Built on the first question over more than a few boxes.
    mutable std::unique_ptr<Tree> m_Tree;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
