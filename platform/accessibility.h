#pragma once

class QWidget;

namespace kr
{

// Makes assistive technology see every top-level window of the program as a window: a plain widget
// shown as a window (the login window) would otherwise be reported as an anonymous "filler" element.
// Dialogs and main windows keep their own roles. Called once at start-up; repeated calls do nothing.
void installWindowRoles();

} // namespace kr
