#pragma once

class QApplication;

namespace kr
{

// The console's start-up (one heap for every thread, setUpProgram and the accessible window roles);
// runs the login window's load sequence and then the event loop.
void setUpApplication();
int runConsole(QApplication& app);
// The console's answer to "--help" or "--version" (also "-h", "-v") among its arguments, printed
// before anything else happens: true when it answered and the program ends there. Other arguments
// are not the console's and are left alone.
bool answerCommandLine(int argc, char** argv);

} // namespace kr
