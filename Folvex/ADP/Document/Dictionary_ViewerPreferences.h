// The viewer preferences of a document (the catalog's /ViewerPreferences):
// how a viewer shows the window and prints. Plain values only, each with a
// default; only values that differ from their defaults are written.
//
// Each enumeration and the page-range type share their name with the member
// that holds them, so outside the class the type is spelled with its tag:
// "enum Dictionary_ViewerPreferences::Duplex", while
// "Dictionary_ViewerPreferences::Duplex::Simplex" names an enumerator.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_ViewerPreferences : public TypedDictionary<Dictionary_ViewerPreferences>
{
public:
    enum class NonFullScreenPageMode : std::int32_t
    {
        UseNone = 0,
        UseOutlines = 1,
        UseThumbs = 2,
        UseOC = 3
    };
    enum class Direction : std::int32_t
    {
        L2R = 0,
        R2L = 1
    };
    // CropBox, the default, sits between MediaBox and BleedBox.
    enum class Boundary : std::int32_t
    {
        MediaBox = 0,
        CropBox = 1,
        BleedBox = 2,
        TrimBox = 3,
        ArtBox = 4
    };
    enum class PrintScaling : std::int32_t
    {
        None = 0,
        AppDefault = 1
    };
    enum class Duplex : std::int32_t
    {
        NotSet = 0,
        Simplex = 1,
        DuplexFlipShortEdge = 2,
        DuplexFlipLongEdge = 3,
        // The name the document facade's callers know it by.
        Unset = NotSet
    };
    // An explicit false is told apart from an absent key.
    enum class PickTrayByPDFSize : std::int32_t
    {
        NotSet = 0,
        Yes = 1,
        No = 2,
        // The names the document facade's callers know them by.
        Unset = NotSet,
        True = Yes,
        False = No
    };
    // First and last page of each range, in file order; always an even
    // number of page numbers.
    // A class rather than a typedef only because the member has its name;
    // it converts from and assigns a plain vector.
    struct PrintPageRange : std::vector<std::uint32_t>
    {
        using std::vector<std::uint32_t>::vector;
        using std::vector<std::uint32_t>::operator=;
        PrintPageRange() = default;
        PrintPageRange(const std::vector<std::uint32_t>& pages) : std::vector<std::uint32_t>(pages) {}
        PrintPageRange(std::vector<std::uint32_t>&& pages) : std::vector<std::uint32_t>(std::move(pages)) {}
    };

    // Every member at its default.
    Dictionary_ViewerPreferences();
    // Never fails for a bad value: a value of the wrong kind or out of range
    // leaves the member at its default (or clamps it, for NumCopies and
    // PrintPageRange).
    Dictionary_ViewerPreferences(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_ViewerPreferences() override;

    static const FieldTable<Dictionary_ViewerPreferences>& Fields();

    AssignedValue<bool> HideToolbar{false};
    AssignedValue<bool> HideMenubar{false};
    AssignedValue<bool> HideWindowUI{false};
    AssignedValue<bool> FitWindow{false};
    AssignedValue<bool> CenterWindow{false};
    AssignedValue<bool> DisplayDocTitle{false};
    AssignedValue<enum NonFullScreenPageMode> NonFullScreenPageMode{NonFullScreenPageMode::UseNone};
    AssignedValue<enum Direction> Direction{Direction::L2R};
    AssignedValue<Boundary> ViewArea{Boundary::CropBox};
    AssignedValue<Boundary> ViewClip{Boundary::CropBox};
    AssignedValue<Boundary> PrintArea{Boundary::CropBox};
    AssignedValue<Boundary> PrintClip{Boundary::CropBox};
    AssignedValue<enum PrintScaling> PrintScaling{PrintScaling::AppDefault};
    AssignedValue<enum Duplex> Duplex{Duplex::NotSet};
    AssignedValue<enum PickTrayByPDFSize> PickTrayByPDFSize{PickTrayByPDFSize::NotSet};
    AssignedValue<struct PrintPageRange> PrintPageRange;
    // Only 2 to 5 are kept and written; any other count reads as 1.
    AssignedValue<std::uint8_t> NumCopies{1};
};

typedef Memory::SwapablePtr<Dictionary_ViewerPreferences> Dictionary_ViewerPreferencesPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
