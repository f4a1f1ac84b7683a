/*
 * Reads one 3D view into members and defines the order in which they are written. The projection,
 * background, render mode and lighting scheme are typed dictionaries in their own right, so
 * reading a view can lead on to reading those. The rest are names, strings, a number, a boolean
 * and the overlay stream.
 */
#include "Folvex/ADP/Annotations/Dictionary_3D_View.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_3D_View::Dictionary_3D_View() = default;

Dictionary_3D_View::Dictionary_3D_View(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Needs all the members alive, so it cannot move into the base class constructor.
    ReadFields(*this, document, object);
}

Dictionary_3D_View::~Dictionary_3D_View() = default;

const FieldTable<Dictionary_3D_View>& Dictionary_3D_View::Fields()
{
    // An entry without a row, such as /C2W, is written after these; giving it a row would also
    // move it to that row's place in the output.
    static const FieldTable<Dictionary_3D_View> table = {
        Field::TolerantHandle<&Dictionary_3D_View::Type>("Type"),
        Field::TolerantHandle<&Dictionary_3D_View::XN>("XN"),
        Field::TolerantHandle<&Dictionary_3D_View::IN>("IN"),
        Field::TolerantHandle<&Dictionary_3D_View::MS>("MS"),
        Field::TolerantHandle<&Dictionary_3D_View::U3DPath>("U3DPath").Check(),
        Field::TolerantHandle<&Dictionary_3D_View::CO>("CO"),
        Field::TolerantHandle<&Dictionary_3D_View::P>("P"),
        Field::TolerantHandle<&Dictionary_3D_View::O>("O"),
        Field::TolerantHandle<&Dictionary_3D_View::BG>("BG"),
        Field::TolerantHandle<&Dictionary_3D_View::RM>("RM"),
        Field::TolerantHandle<&Dictionary_3D_View::LS>("LS"),
        Field::TolerantHandle<&Dictionary_3D_View::NR>("NR"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
