#include "platform/filedialog.h"

#include <QFileDialog>
#include <QStringList>

namespace kr
{

namespace
{

class WidgetFileDialog : public FileDialogService
{
public:
    QString openFile(QWidget* parent, const QString& title, const QString& filter, int selectedFilter,
                     const QString& initialPath) override
    {
        return run(parent, title, filter, selectedFilter, initialPath, QFileDialog::AcceptOpen);
    }
    QString saveFile(QWidget* parent, const QString& title, const QString& filter, int selectedFilter,
                     const QString& initialPath) override
    {
        return run(parent, title, filter, selectedFilter, initialPath, QFileDialog::AcceptSave);
    }

private:
    static QString run(QWidget* parent, const QString& title, const QString& filter, int selectedFilter,
                       const QString& initialPath, QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(parent, title, initialPath);
        dialog.setObjectName(QStringLiteral("CommonDialog1"));
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
        // The caller asks about overwriting in its own words.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        const QStringList filters = qtFilters(filter);
        dialog.setNameFilters(filters);
        if (selectedFilter >= 1 && selectedFilter <= filters.size())
            dialog.selectNameFilter(filters.at(selectedFilter - 1));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
};

WidgetFileDialog g_widgetDialog;
FileDialogService* g_service = nullptr;

} // namespace

FileDialogService& fileDialogService()
{
    return g_service ? *g_service : g_widgetDialog;
}

void setFileDialogService(FileDialogService* service)
{
    g_service = service;
}

QStringList qtFilters(const QString& classicFilter)
{
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        const QString patterns = parts.at(i + 1);
        // Qt reads the patterns from the parentheses: make sure they hold exactly the pattern list.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open >= 0)
            description = description.left(open).trimmed();
        filters << description + QStringLiteral(" (") +
                       QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

} // namespace kr
