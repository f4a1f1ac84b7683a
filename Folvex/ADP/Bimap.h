// A small fixed two-way table between a value as a PDF file holds it (a name
// or an integer) and an enumeration of the typed object model. A typed class
// maps the name it reads to its enumerator, and the enumerator back to the
// name when it writes itself.
//
// The tables are a few dozen pairs at most and built once, so a plain
// sequence scanned from the front beats any index; the scan order also fixes
// which pair answers, though the constructor keeps both sides unique.
#pragma once

#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {

template <typename A, typename B>
class Bimap
{
    // The two lookups are told apart by their argument type alone.
    static_assert(!std::is_same<A, B>::value, "a two-way table needs two different types");

public:
    // The pairs in list order. A value repeated on either side is
    // ERR_WRONG_PARAM: the reverse lookup would be ambiguous.
    Bimap(std::initializer_list<std::pair<A, B>> pairs)
    {
        m_Pairs.reserve(pairs.size());
        for (const std::pair<A, B>& pair : pairs) {
            for (const std::pair<A, B>& stored : m_Pairs)
                if (stored.first == pair.first)
                    FOLVEX_THROW(ERR_WRONG_PARAM);
            for (const std::pair<A, B>& stored : m_Pairs)
                if (stored.second == pair.second)
                    FOLVEX_THROW(ERR_WRONG_PARAM);
            m_Pairs.push_back(pair);
        }
    }

    Bimap(const Bimap&) = delete;
    Bimap& operator=(const Bimap&) = delete;

    // The partner of a value; ERR_OBJECT_NOT_FOUND without one. The table
    // never substitutes a default: what an unknown value means is the
    // caller's decision. The reference lives as long as the table.
    const B& Map(const A& a) const
    {
        for (const std::pair<A, B>& stored : m_Pairs)
            if (stored.first == a)
                return stored.second;
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    }

    const A& Map(const B& b) const
    {
        for (const std::pair<A, B>& stored : m_Pairs)
            if (stored.second == b)
                return stored.first;
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    }

    // The pairs in list order: what the field-table registry and tests list
    // as every value a table names. No lookup goes through it.
    const std::vector<std::pair<A, B>>& Pairs() const { return m_Pairs; }

private:
    std::vector<std::pair<A, B>> m_Pairs;
};

} // namespace Folvex
} // namespace Vantrelle
