#include "masterdata/formparts.h"

#include "masterdata/typinglimit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

} // namespace kr
