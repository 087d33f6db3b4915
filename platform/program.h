#pragma once

#include <QString>

namespace kr
{

// What every program of the project does first, console and command-line tools alike: names the
// organisation, the application and its version (for QCoreApplication and the settings), and makes
// every file the process creates its owner's alone. Needs no window system.
void setUpProgram();

// The project's version, as the top CMakeLists.txt names it (PROJECT_VERSION).
QString programVersion();

} // namespace kr
