#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

// Files and folders the program creates for its owner alone, written so that a set of them can be
// switched into place as a whole, and files read without following a link. Every operation that
// changes the disk is counted: a test can make the n-th one fail as a full or broken disk would
// (KR_FILE_FAULT=N), or end the process there as a kill would (KR_FILE_FAULT=kill:N).
namespace kr::ownfiles
{

// A file created anew (never one that exists), readable and writable by its owner only. While it is
// open it is locked, so that removeUnused() leaves it to its writer.
class NewFile
{
public:
    // Creates path exclusively; false (errno set) when it exists or cannot be made.
    bool create(const QString& path);
    // Creates a file of a fresh name beside path ("path.XXXXXX").
    bool createBeside(const QString& path);
    ~NewFile();
    NewFile() = default;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Cuts the file back to its first size bytes; the next write follows them.
    bool truncate(qint64 size);
    // Every byte on the disk.
    bool sync();
    bool close();
    // Whether the name still leads to this file (no other program removed or replaced it).
    bool stillAtPath() const;
    QString path() const { return m_path; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    QString m_path;
};

// While it lives, no other FolderLock of the same folder is held (in any process): creating and
// locking a NewFile is one step for every run that looks for leftovers under such a lock.
class FolderLock
{
public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd = -1;
};

// Puts from in place of to, replacing a file of that name in one step.
bool replace(const QString& from, const QString& to);
// Puts from in place of to only while no file of that name exists (errno EEXIST otherwise).
bool publish(const QString& from, const QString& to);
// Removes a file (not a folder); true when it is gone.
bool remove(const QString& path);
// Removes a regular file that no NewFile of any process is writing (one a stopped run left);
// false when it is in use, or not a regular file, and stays.
// stillLeftover is asked again once the file is locked: a run that finished meanwhile may name it.
bool removeUnused(const QString& path, const std::function<bool()>& stillLeftover);
// Makes the folder's entries lasting after a switch (a no-op where the system has no such call).
void syncFolder(const QString& folder);
// Creates folder and any missing parent, each folder it creates its owner's alone.
bool makeFolder(const QString& folder);

// Puts bytes under path whole or not at all: written to a new file beside it (its owner's alone),
// made lasting, then put in place of whatever the name held (a link is replaced, not followed).
// On failure nothing is left beside it, the name keeps what it held, and error (when given) says
// why in the system's words.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// A file opened for reading only when it is a regular file itself, not a link or anything else.
enum class Opened { Ok, Missing, NotRegular, Failed };
Opened openRegular(const QString& path, QFile& file);

// The failure a test asked for: n = 0 disarms; kill ends the process at the n-th operation.
void failOperation(int n, bool kill = false);
// Operations counted since the last failOperation().
int operationsCounted();

} // namespace kr::ownfiles
