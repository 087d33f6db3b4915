#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace kr
{

// The print dialog: the user chooses the printer and its settings, which the dialog sets on the
// printer handed to it. Tests install a double that answers without a window (printing to a file).
class PrintDialogService
{
public:
    virtual ~PrintDialogService() = default;
    // True when the user chose to print; the printer then carries the choice.
    virtual bool choose(QWidget* parent, QPrinter& printer, const QString& title) = 0;
};

PrintDialogService& printDialogService();
// Installs another service (nullptr restores the real one). The caller keeps ownership.
void setPrintDialogService(PrintDialogService* service);

} // namespace kr
