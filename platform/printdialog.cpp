/*
 * Sends print-dialog requests to a test double while one is installed and otherwise to a Qt
 * QPrintDialog, which writes the user's choices onto the printer passed in.
 */
#include "platform/printdialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace kr
{

namespace
{

class WidgetPrintDialog : public PrintDialogService
{
public:
    bool choose(QWidget* parent, QPrinter& printer, const QString& title) override
    {
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("printdialog"));
        dialog.setWindowTitle(title);
        return dialog.exec() == QDialog::Accepted;
    }
};

PrintDialogService* g_service = nullptr;

} // namespace

PrintDialogService& printDialogService()
{
    // Built on first use only; when a double is installed it is never constructed.
    static WidgetPrintDialog real;
    return g_service ? *g_service : real;
}

void setPrintDialogService(PrintDialogService* service)
{
    g_service = service;
}

} // namespace kr
