// One row of a cross-reference table: where an indirect object lies and
// whether it is in use and changed since the file was opened.
#pragma once

#include <cstdint>

#include "Folvex/COS/ObjID.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

struct CRTEntry
{
    enum : std::uint8_t
    {
        FlagInUse = 0x01,
        FlagModified = 0x02
    };

    CRTEntry() { pos = 0; }
    // The last value goes to index when container is not 0, else to pos.
    CRTEntry(const ObjID& id, ObjNo container, std::int64_t posOrIndex, bool inUse, bool modified)
        : flags(static_cast<std::uint8_t>((inUse ? FlagInUse : 0) | (modified ? FlagModified : 0))),
          id(id), container(container)
    {
        pos = 0;
        if (container != 0)
            index = static_cast<std::uint32_t>(posOrIndex);
        else
            pos = posOrIndex;
    }

    bool IsInUse() const { return (flags & FlagInUse) != 0; }
    bool NotInUse() const { return !IsInUse(); }
    void SetInUse() { flags |= FlagInUse; }
    void ClearInUse() { flags &= static_cast<std::uint8_t>(~FlagInUse); }
    bool IsModified() const { return (flags & FlagModified) != 0; }
    bool NotModified() const { return !IsModified(); }
    void SetModified() { flags |= FlagModified; }
    void ClearModified() { flags &= static_cast<std::uint8_t>(~FlagModified); }

    // Id, container and the position or index the container selects; the
    // flags take no part.
    bool operator==(const CRTEntry& other) const
    {
        if (id != other.id || container != other.container)
            return false;
        return container != 0 ? index == other.index : pos == other.pos;
    }
    bool operator!=(const CRTEntry& other) const { return !(*this == other); }

    // The table's sort order: by object number alone.
    static bool Compare(const CRTEntry& a, const CRTEntry& b) { return a.id.number < b.id.number; }

    std::uint8_t flags = 0;
    ObjID id;
    // The object stream holding the object, 0 when it lies directly in the file.
    ObjNo container = 0;
    union
    {
        // container 0: offset of the object's "N G obj" line; a free entry
        // keeps the next free number a table gave, or 0.
        std::int64_t pos;
        // container not 0: the object's index inside the object stream.
        std::uint32_t index;
    };
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
