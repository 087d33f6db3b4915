#pragma once

#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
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

// Widens every column of a grid to what its header and its cells need at the grid's fonts, never
// below its designed width (in twips): nothing is clipped and no cell wraps. The grid then asks
// for the width of all its columns, so that its window opens showing them side by side.
void fitGridColumns(QTableWidget* grid, const QList<int>& designedTwips);
// Makes a grid tall enough to show the given number of rows below its header.
void showGridRows(QTableWidget* grid, int rows);

} // namespace kr
