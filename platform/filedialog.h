#pragma once

#include <QString>

class QWidget;

namespace kr
{

// The file-open dialog. The filter is given in the classic "Description|pattern|..." form;
// selectedFilter is the 1-based filter shown first. Returns the chosen full path, empty on cancel.
class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    virtual QString openFile(QWidget* parent, const QString& title, const QString& filter, int selectedFilter,
                             const QString& initialPath) = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& filter, int selectedFilter,
                             const QString& initialPath) = 0;
};

FileDialogService& fileDialogService();
void setFileDialogService(FileDialogService* service);

// "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg" -> Qt's "Bitmap (*.bmp);;JPEG (*.jpg)" filter list.
QStringList qtFilters(const QString& classicFilter);

} // namespace kr
