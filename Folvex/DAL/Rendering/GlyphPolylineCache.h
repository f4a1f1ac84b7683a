// Glyph outlines flattened into polylines, kept per face, size, flattening
// accuracy and glyph, so that running text flattens each glyph's curves once
// and not at every occurrence.
//
// The vertices are those the curve converter gives for the glyph cache's
// outline, before any placement: placing them gives the very points that
// flattening again would give. The face is named by its serial. The cache
// holds at most a budget of bytes and starts afresh when the next polyline
// would exceed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <boost/noncopyable.hpp>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class GlyphPolylineCache : private boost::noncopyable
{
public:
    static constexpr std::size_t DefaultMaxBytes = std::size_t(8) << 20;

    struct Vertex
    {
        double x;
        double y;
        unsigned cmd; // the path command
    };
    typedef std::vector<Vertex> Polyline;

    struct Key
    {
        std::uint64_t face;
        double width;
        double height;
        double accuracy;
        unsigned glyph;
    };

    explicit GlyphPolylineCache(std::size_t maxBytes = DefaultMaxBytes) : m_MaxBytes(maxBytes) {}

    // The polyline stored under the key, or null.
    const Polyline* Find(const Key& key) const;
    // Stores the polyline under the key (replacing none: the first stays).
    const Polyline& Add(const Key& key, Polyline polyline);

    std::size_t Bytes() const { return m_Bytes; }
    std::size_t Size() const { return m_Entries.size(); }
    void Clear();

private:
    // The key's values as bits: sizes and accuracies are told apart exactly.
    struct Bits
    {
        std::uint64_t face;
        std::uint64_t width;
        std::uint64_t height;
        std::uint64_t accuracy;
        unsigned glyph;
        bool operator==(const Bits& other) const
        {
            return face == other.face && width == other.width && height == other.height &&
                   accuracy == other.accuracy && glyph == other.glyph;
        }
    };
    struct BitsHash
    {
        std::size_t operator()(const Bits& bits) const;
    };
    static Bits BitsOf(const Key& key);

    std::unordered_map<Bits, Polyline, BitsHash> m_Entries;
    std::size_t m_Bytes = 0;
    std::size_t m_MaxBytes;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
