#pragma once

#include <QString>

class QWidget;

namespace kr
{

// The program's help window ("KRAdmin Help") showing the bundled HTML help. A second request
// while it is open brings the open window forward instead of opening another.
class HelpViewer
{
public:
    // Opens the help (or raises the open one). Throws AppError when the help cannot be shown.
    static void showContents();
    // The open help window, if any.
    static QWidget* window();
    static QString title() { return QStringLiteral("KRAdmin Help"); }
};

} // namespace kr
