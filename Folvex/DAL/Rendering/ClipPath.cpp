#include "Folvex/DAL/Rendering/ClipPath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

#include <boost/make_shared.hpp>

#include "Folvex/DAL/Rendering/AGG/ConvClipper.h"
#include "Folvex/DAL/Rendering/BoxIndex.h"
#include "Folvex/DAL/Rendering/ClipCut.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

struct ClipPath::Index
{
    bool rectangle = false;
    double rectangleBox[4] = {0.0, 0.0, 0.0, 0.0};
    bool any = false;
    double box[4] = {0.0, 0.0, 0.0, 0.0};
    // The contours' points one after the other; contour k holds points
    // starts[k] to starts[k + 1].
    std::vector<Point> points;
    std::vector<std::size_t> starts;
    BoxIndex contours;
    // Read on the first question.
    bool polygonsRead = false;
    ClipperLib::Paths polygons;
    // Their boxes, and the boxes again in doubles for the question which
    // meet a subject's.
    std::vector<ClipperLib::IntRect> polygonBounds;
    BoxIndex polygonBoxes;
    // The polygons of the same stops and the same rows make a class: its
    // rows, as a box of no width, and its first polygon.
    BoxIndex classRows;
    std::vector<std::size_t> classFirsts;
    // The rows Clipper's sweep stops at for each (clipper_rows): polygon k's
    // end at stops[stopStarts[k]].
    std::vector<ClipperLib::cInt> stops;
    std::vector<std::size_t> stopStarts;
    // The number of each polygon's set of stops (the same for the same
    // stops), and per set the last question that found it among those
    // taken.
    std::vector<std::size_t> stopSets;
    std::vector<unsigned> setStamps;
    unsigned stamp = 0;
    // Room for the questions' work, kept to spare its allocation.
    std::vector<ClipperLib::cInt> subjectStops, rows;
    std::vector<std::size_t> taken, beside;
    // The last question's answer, kept to spare its allocation.
    mutable std::vector<std::size_t> found;
};

struct ClipPath::Store
{
    Store() = default;
    explicit Store(const agg::path_storage& vertices) : path(vertices) {}

    agg::path_storage path;
    // Built on the first question about the shape.
    std::unique_ptr<Index> index;
};

ClipPath::ClipPath() : m_Store(boost::make_shared<Store>()) {}

ClipPath& ClipPath::operator=(const agg::path_storage& path)
{
    m_Store = boost::make_shared<Store>(path);
    return *this;
}

const agg::path_storage& ClipPath::Path() const
{
    return m_Store->path;
}

unsigned ClipPath::total_vertices() const
{
    return m_Store->path.total_vertices();
}

unsigned ClipPath::vertex(unsigned index, double* x, double* y) const
{
    return m_Store->path.vertex(index, x, y);
}

void ClipPath::Detach()
{
    if (m_Store.use_count() > 1)
        m_Store = boost::make_shared<Store>(m_Store->path);
    else
        m_Store->index.reset();
}

void ClipPath::remove_all()
{
    if (m_Store.use_count() > 1)
        m_Store = boost::make_shared<Store>();
    else
    {
        m_Store->path.remove_all();
        m_Store->index.reset();
    }
}

void ClipPath::move_to(double x, double y)
{
    Detach();
    m_Store->path.move_to(x, y);
}

void ClipPath::line_to(double x, double y)
{
    Detach();
    m_Store->path.line_to(x, y);
}

void ClipPath::end_poly(unsigned flags)
{
    Detach();
    m_Store->path.end_poly(flags);
}

void ClipPath::close_polygon(unsigned flags)
{
    Detach();
    m_Store->path.close_polygon(flags);
}

void ClipPath::rewind(unsigned path_id)
{
    m_Iterator = path_id;
}

unsigned ClipPath::vertex(double* x, double* y)
{
    if (m_Iterator >= m_Store->path.total_vertices())
        return agg::path_cmd_stop;
    return m_Store->path.vertex(m_Iterator++, x, y);
}

const ClipPath::Index& ClipPath::IndexOf() const
{
    if (m_Store->index)
        return *m_Store->index;
    std::unique_ptr<Index> index(new Index);
    const agg::path_storage& path = m_Store->path;
    index->rectangle = RectangleOf(path, index->rectangleBox);
    for (unsigned i = 0; i < path.total_vertices(); ++i)
    {
        double x = 0.0, y = 0.0;
        const unsigned cmd = path.vertex(i, &x, &y);
        if (!agg::is_vertex(cmd))
            continue;
        if (agg::is_move_to(cmd) || index->starts.empty())
            index->starts.push_back(index->points.size());
        index->points.push_back({x, y});
        // The box as the shortcuts have always taken it, point by point.
        double* box = index->box;
        box[0] = index->any ? std::min(box[0], x) : x;
        box[1] = index->any ? std::min(box[1], y) : y;
        box[2] = index->any ? std::max(box[2], x) : x;
        box[3] = index->any ? std::max(box[3], y) : y;
        index->any = true;
    }
    index->starts.push_back(index->points.size());
    for (std::size_t k = 0; k + 1 < index->starts.size(); ++k)
    {
        const Point* first = index->points.data() + index->starts[k];
        const Point* last = index->points.data() + index->starts[k + 1];
        BoxIndex::Box box = {first->x, first->y, first->x, first->y};
        bool finite = true;
        for (const Point* p = first; p != last; ++p)
        {
            finite = finite && std::isfinite(p->x) && std::isfinite(p->y);
            box.x1 = std::min(box.x1, p->x);
            box.y1 = std::min(box.y1, p->y);
            box.x2 = std::max(box.x2, p->x);
            box.y2 = std::max(box.y2, p->y);
        }
        if (!finite)
        {
            const double nan = std::numeric_limits<double>::quiet_NaN();
            box = {nan, nan, nan, nan};
        }
        index->contours.Add(box);
    }
    m_Store->index = std::move(index);
    return *m_Store->index;
}

bool ClipPath::Rectangle(double box[4]) const
{
    const Index& index = IndexOf();
    if (!index.rectangle)
        return false;
    std::copy(index.rectangleBox, index.rectangleBox + 4, box);
    return true;
}

bool ClipPath::Box(double box[4]) const
{
    const Index& index = IndexOf();
    if (!index.any)
        return false;
    std::copy(index.box, index.box + 4, box);
    return true;
}

void ClipPath::ContoursNear(const double box[4], std::vector<Contour>& found) const
{
    const Index& index = IndexOf();
    found.clear();
    index.contours.Meeting({box[0], box[1], box[2], box[3]}, index.found);
    for (const std::size_t k : index.found)
        found.push_back({index.points.data() + index.starts[k], index.starts[k + 1] - index.starts[k]});
}

void ClipPath::PolygonsFor(const ClipperLib::Paths& subject, std::vector<const ClipperLib::Path*>& found) const
{
    IndexOf();
    Index& index = *m_Store->index;
    found.clear();
    if (!index.polygonsRead)
    {
        ClipperLib::Paths polygons;
        AGG::clipper_guarded([&] {
            AGG::clipper_polygons reader(polygons);
            const agg::path_storage& path = m_Store->path;
            for (unsigned i = 0; i < path.total_vertices(); ++i)
            {
                double x = 0.0, y = 0.0;
                const unsigned cmd = path.vertex(i, &x, &y);
                if (agg::is_stop(cmd))
                    break;
                reader.add(cmd, x, y);
            }
            reader.finish();
        });
        std::vector<ClipperLib::cInt> rows;
        std::map<std::vector<ClipperLib::cInt>, std::size_t> sets;
        std::map<std::tuple<std::size_t, ClipperLib::cInt, ClipperLib::cInt>, std::size_t> classes;
        for (std::size_t k = 0; k < polygons.size(); ++k)
        {
            const ClipperLib::Path& polygon = polygons[k];
            // Its box: converted to doubles, the order of the coordinates
            // holds, so no polygon meeting the box asked for is left out.
            ClipperLib::IntRect bounds;
            AGG::clipper_box(polygon, bounds);
            index.polygonBounds.push_back(bounds);
            const double top = static_cast<double>(bounds.top), bottom = static_cast<double>(bounds.bottom);
            index.polygonBoxes.Add({static_cast<double>(bounds.left), top, static_cast<double>(bounds.right), bottom});
            AGG::clipper_rows(polygon, rows);
            index.stops.insert(index.stops.end(), rows.begin(), rows.end());
            index.stopStarts.push_back(index.stops.size());
            // Polygons of the same stops (a row of the same dots) share a
            // number.
            const auto set = sets.emplace(rows, sets.size()).first;
            index.stopSets.push_back(set->second);
            const auto added = classes.emplace(std::make_tuple(set->second, bounds.top, bounds.bottom), classes.size());
            if (added.second)
            {
                index.classRows.Add({0.0, top, 0.0, bottom});
                index.classFirsts.push_back(k);
            }
        }
        index.setStamps.assign(sets.size(), 0u);
        index.polygons.swap(polygons);
        index.polygonsRead = true;
    }
    ClipperLib::IntRect box;
    if (!AGG::clipper_box(subject, box))
        return;
    // The rows the sweep stops at within the subject's rows (strictly).
    std::vector<ClipperLib::cInt>& stops = index.subjectStops;
    std::vector<ClipperLib::cInt>& rows = index.rows;
    stops.clear();
    for (const ClipperLib::Path& polygon : subject)
    {
        AGG::clipper_rows(polygon, rows);
        stops.insert(stops.end(), rows.begin(), rows.end());
    }
    if (stops.empty())
        return; // Clipper leaves out all of the subject.
    std::sort(stops.begin(), stops.end());
    const ClipperLib::cInt low = stops.front(), high = stops.back();
    const auto first = [&](std::size_t k) { return index.stops.begin() + (k == 0 ? 0 : index.stopStarts[k - 1]); };
    const auto last = [&](std::size_t k) { return index.stops.begin() + index.stopStarts[k]; };
    // The stops' sets known to be among those taken, by their numbers.
    if (++index.stamp == 0)
    {
        std::fill(index.setStamps.begin(), index.setStamps.end(), 0u);
        index.stamp = 1;
    }
    // Every polygon across the subject's rows whose box meets the
    // subject's, and their stops.
    const double top = static_cast<double>(box.top), bottom = static_cast<double>(box.bottom);
    index.polygonBoxes.Meeting({static_cast<double>(box.left), top, static_cast<double>(box.right), bottom},
                               index.found);
    std::vector<std::size_t>& taken = index.taken;
    std::vector<std::size_t>& beside = index.beside;
    taken.clear();
    beside.clear();
    for (const std::size_t k : index.found)
    {
        const ClipperLib::IntRect& bounds = index.polygonBounds[k];
        if (bounds.left <= box.right && box.left <= bounds.right)
        {
            taken.push_back(k);
            index.setStamps[index.stopSets[k]] = index.stamp;
            for (auto y = first(k); y != last(k); ++y)
                if (*y > low && *y < high)
                    stops.push_back(*y);
        }
    }
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    // A polygon beside the subject adds nothing but its stops: it is taken
    // when one of them is not among the stops already taken. Of the
    // polygons across the subject's rows, only the first of each set of
    // stops that none of those taken has is asked, in order; each class's
    // polygons are all across the rows or none, so the first of each class
    // stands for it (the others of its set then add nothing). Same results
    // as asking every polygon across the rows, faster.
    index.classRows.Meeting({0.0, top, 0.0, bottom}, index.found);
    for (const std::size_t c : index.found)
        if (index.setStamps[index.stopSets[index.classFirsts[c]]] != index.stamp)
            beside.push_back(index.classFirsts[c]);
    std::sort(beside.begin(), beside.end());
    for (const std::size_t k : beside)
    {
        unsigned& known = index.setStamps[index.stopSets[k]];
        if (known == index.stamp)
            continue;
        known = index.stamp;
        bool adds = false;
        for (auto y = first(k); y != last(k) && !adds; ++y)
            adds = *y > low && *y < high && !std::binary_search(stops.begin(), stops.end(), *y);
        if (!adds)
            continue;
        taken.push_back(k);
        for (auto y = first(k); y != last(k); ++y)
        {
            const auto at = std::lower_bound(stops.begin(), stops.end(), *y);
            if (*y > low && *y < high && (at == stops.end() || *at != *y))
                stops.insert(at, *y);
        }
    }
    std::sort(taken.begin(), taken.end());
    for (const std::size_t k : taken)
        found.push_back(&index.polygons[k]);
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
