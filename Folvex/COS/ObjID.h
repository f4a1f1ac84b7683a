// Object numbers and the ids of indirect objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Vantrelle {
namespace Folvex {
namespace COS {

typedef std::uint64_t ObjNo;

// The id of an indirect object. A valid id has a number from 1 to
// MaxObjNo and a generation from 0 to MaxGeneration (65,535 is not a
// generation); only Object::MakeReference and IsValid check this.
struct ObjID
{
    static constexpr ObjNo MaxObjNo = 9999999999ull;
    static constexpr std::uint16_t MaxGeneration = 65534;

    ObjID() = default;
    ObjID(ObjNo number, std::uint16_t generation) : number(number), generation(generation) {}

    bool IsValid() const
    {
        return number >= 1 && number <= MaxObjNo && generation <= MaxGeneration;
    }

    bool operator==(const ObjID& other) const
    {
        return number == other.number && generation == other.generation;
    }
    bool operator!=(const ObjID& other) const { return !(*this == other); }
    // Number first, then generation; for ordered containers.
    bool operator<(const ObjID& other) const
    {
        return number != other.number ? number < other.number : generation < other.generation;
    }

    // Hashes an id to its object number; the generation takes no part.
    struct Hasher
    {
        std::size_t operator()(const ObjID& id) const { return std::hash<ObjNo>()(id.number); }
    };

    ObjNo number = 0;
    std::uint16_t generation = 0;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
