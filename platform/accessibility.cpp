#include "platform/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QMainWindow>

namespace kr
{

namespace
{

// Asked for each class of an object from the most derived one up, before Qt's own interfaces of the
// base classes: only the program's own window classes (namespace kr) get the window role here.
QAccessibleInterface* windowInterface(const QString& className, QObject* object)
{
    if (!className.startsWith(QLatin1String("kr::")) || !object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (!widget->isWindow() || qobject_cast<QDialog*>(widget) || qobject_cast<QMainWindow*>(widget))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void installWindowRoles()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(windowInterface);
}

} // namespace kr
