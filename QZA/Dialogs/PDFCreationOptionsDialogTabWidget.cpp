/*
 * Keeps the options reference for the derived pages and supplies defaults: all values are accepted
 * and unit changes are ignored.
 */
#include "QZA/Dialogs/PDFCreationOptionsDialogTabWidget.h"

namespace Vantrelle {
namespace QZA {

PDFCreationOptionsDialogTabWidget::PDFCreationOptionsDialogTabWidget(MintorOptions& options, QWidget* parent)
    : OptionsDialogKit::Tab(parent), m_Options(options)
{
}

bool PDFCreationOptionsDialogTabWidget::IsValuesValid()
{
    return true;
}

void PDFCreationOptionsDialogTabWidget::UnitsChanged()
{
}

} // namespace QZA
} // namespace Vantrelle
