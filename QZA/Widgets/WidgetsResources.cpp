#include "QZA/Widgets/WidgetsResources.h"

#include <mutex>

#include "QZA/Common/ThemeImages.h"

// The resources sit in this static library; nothing else refers to their
// registration object, so the linker would drop it without an explicit call
// (which has to be made outside any namespace).
static void RegisterWidgetsArtwork()
{
    Q_INIT_RESOURCE(WidgetsArtwork);
}

namespace Vantrelle {
namespace QZA {

void InitWidgetsResources()
{
    InitThemeResources();
    static std::once_flag once;
    std::call_once(once, RegisterWidgetsArtwork);
}

} // namespace QZA
} // namespace Vantrelle
