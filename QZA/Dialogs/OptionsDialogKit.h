// The widgets the options dialog and its tabs are built from. The themed kit
// classes take these names' place one line each as they arrive; until then
// the plain Qt widgets stand in, with the same roles.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

namespace Vantrelle {
namespace QZA {
namespace OptionsDialogKit {

using Dialog = QDialog;
using Tab = QWidget;
using TabWidget = QTabWidget;
using GroupBox = QGroupBox;
using StandardButton = QPushButton;
using CheckBox = QCheckBox;
using RadioButton = QRadioButton;
using Label = QLabel;
using LineEdit = QLineEdit;
using TextEdit = QTextEdit;
using SpinBox = QSpinBox;
using ComboBox = QComboBox;

} // namespace OptionsDialogKit
} // namespace QZA
} // namespace Vantrelle
