/*
 * Builders for the named controls of the administration windows, plus two sizing helpers for their
 * grids. The builders create, name and set up a widget owned by the parent. fitGridColumns and
 * showGridRows set minimum sizes from the contents and from the style's frame and scroll bar
 * metrics, so they belong after the grid has its columns and rows.
 */
#include "masterdata/formparts.h"

#include "masterdata/typinglimit.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

namespace kr
{

QLineEdit* namedBox(QWidget* parent, const QString& name, const QString& label, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    limitTyping(edit, maxLength);
    return edit;
}

QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel* namedLabel(QWidget* parent, const QString& name, const QString& caption, QWidget* buddy)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

void fitGridColumns(QTableWidget* grid, const QList<int>& designedTwips)
{
    // A cell that wraps or elides hides a part of a price or an address: one line, always whole.
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideNone);
    QHeaderView* header = grid->horizontalHeader();
    int total = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        // Twips to pixels at 15 per pixel, rounded: 1200 gives 80 and 1208 gives 81. A column
        // beyond the end of designedTwips counts as 0, so only its contents and header decide.
        const int designed = (designedTwips.value(c) + 7) / 15;
        // The widest cell and the header's title with its margins, at the fonts they are drawn in.
        grid->resizeColumnToContents(c);
        const int needed = qMax(grid->columnWidth(c), header->sectionSizeHint(c));
        grid->setColumnWidth(c, qMax(designed, needed));
        total += grid->columnWidth(c);
    }
    const int frame = 2 * grid->frameWidth();
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    // The vertical scroll bar's width is reserved as well, so every column still shows once the
    // rows overflow.
    grid->setMinimumWidth(total + frame + scrollBar);
}

void showGridRows(QTableWidget* grid, int rows)
{
    const int header = grid->horizontalHeader()->sizeHint().height();
    const int row = grid->verticalHeader()->defaultSectionSize();
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    // Example: a 25-pixel header, 10 rows of 30, a 1-pixel frame and a 17-pixel scroll bar give 25
    // + 300 + 2 + 17 = 344.
    grid->setMinimumHeight(header + rows * row + 2 * grid->frameWidth() + scrollBar);
}

} // namespace kr
