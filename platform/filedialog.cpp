#include "platform/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QStringList>

namespace kr
{

namespace
{

// Icons and type names from the name alone. Qt's own provider asks the MIME database, which reads
// the first bytes of every file whose name does not tell its type ("karcisa.db-wal" and the like):
// a dialog showing the database's folder would then open and close the database's files, and on
// Linux closing any handle to a file drops every POSIX lock this process holds on it, the SQLite
// driver's locks included.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    // The style's folder and file pictures, which need nothing of the file.
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override
    {
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("Folder");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
    }
};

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
    // A dialog asked for no folder opens where the last one was accepted.
    static QString& lastFolder()
    {
        static QString folder;
        return folder;
    }
    static QString run(QWidget* parent, const QString& title, const QString& filter, int selectedFilter,
                       const QString& initialPath, QFileDialog::AcceptMode mode)
    {
        // The platform's own dialog would list the folder in this process with its own ways of
        // looking into files; Qt's dialog with a provider that goes by names opens none of them.
        // The provider is in place before the dialog lists any folder: the dialog starts at the root
        // and only then goes to the folder asked for.
        NameOnlyIconProvider icons;
        QFileDialog dialog(parent, title, QDir::rootPath());
        dialog.setObjectName(QStringLiteral("CommonDialog1"));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setIconProvider(&icons);
        const QFileInfo initial(initialPath);
        if (initialPath.isEmpty()) {
            dialog.setDirectory(lastFolder().isEmpty() ? QDir::currentPath() : lastFolder());
        } else if (initial.isDir()) {
            dialog.setDirectory(initial.absoluteFilePath());
        } else {
            dialog.setDirectory(initial.absolutePath());
            dialog.selectFile(initial.fileName());
        }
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
        lastFolder() = dialog.directory().absolutePath();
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
