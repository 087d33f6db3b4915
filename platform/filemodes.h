#pragma once

#include <QString>

namespace kr
{

// Every file and folder this process creates from now on is its owner's alone (files 0600, folders
// 0700), the database's side files too: SQLite gives them the database file's mode, less these.
void createFilesOwnerOnly();

// Whether other accounts of this computer may open a folder or read in it: any group or other bit
// of its mode. False for a path that is no folder, and where the system keeps no such modes.
bool folderOpenToOthers(const QString& folder);

} // namespace kr
