// The widgets the options dialog and its pages are built from: the themed
// kit and the themed dialog base.
#pragma once

#include "QZA/Dialogs/Dialog.h"
#include "QZA/Widgets/Button.h"
#include "QZA/Widgets/CheckBox.h"
#include "QZA/Widgets/ComboBox.h"
#include "QZA/Widgets/GroupBox.h"
#include "QZA/Widgets/Label.h"
#include "QZA/Widgets/LineEdit.h"
#include "QZA/Widgets/RadioButton.h"
#include "QZA/Widgets/SpinBox.h"
#include "QZA/Widgets/TabWidget.h"
#include "QZA/Widgets/TextEdit.h"

namespace Vantrelle {
namespace QZA {
namespace OptionsDialogKit {

using Dialog = ::Vantrelle::QZA::Dialog;
using Tab = ::Vantrelle::QZA::Tab;
using TabWidget = ::Vantrelle::QZA::TabWidget;
using GroupBox = ::Vantrelle::QZA::GroupBox;
using StandardButton = ::Vantrelle::QZA::StandardButton;
using CheckBox = ::Vantrelle::QZA::CheckBox;
using RadioButton = ::Vantrelle::QZA::RadioButton;
using Label = ::Vantrelle::QZA::Label;
using LineEdit = ::Vantrelle::QZA::LineEdit;
using TextEdit = ::Vantrelle::QZA::TextEdit;
using SpinBox = ::Vantrelle::QZA::SpinBox;
using ComboBox = ::Vantrelle::QZA::ComboBox;

} // namespace OptionsDialogKit
} // namespace QZA
} // namespace Vantrelle
