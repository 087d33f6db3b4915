#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kr
{

// The controls of the administration windows, named as the program knows them.

// A text box named for assistive technology by its label; typing stops at maxLength characters.
QLineEdit* namedBox(QWidget* parent, const QString& name, const QString& label, int maxLength);
// A button that Enter in a text box does not press.
QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption);
// A label, the buddy of the control it names.
QLabel* namedLabel(QWidget* parent, const QString& name, const QString& caption, QWidget* buddy = nullptr);

} // namespace kr
