#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace kr
{

// The private folder of this running copy for the theaters' layout picture files, inside the
// application data folder. It is held by a lock file while the copy runs; folders of copies that
// ended without cleaning up are removed when the next one starts.
class LayoutFolder
{
public:
    LayoutFolder();
    ~LayoutFolder();
    LayoutFolder(const LayoutFolder&) = delete;
    LayoutFolder& operator=(const LayoutFolder&) = delete;

    // Creates the folder (removing what crashed copies left). Throws AppError on failure.
    void create();
    QString path() const { return m_path; }
    // Removes the folder and everything in it.
    void remove();

    // Folders left by copies that no longer run are deleted; answers how many.
    static int removeStale();
    static QString baseFolder();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace kr
