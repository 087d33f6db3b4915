#pragma once

class QApplication;

namespace kr
{

// Names the application, runs the login window's load sequence and then the event loop.
void setUpApplication();
int runConsole(QApplication& app);

} // namespace kr
