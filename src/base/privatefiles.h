// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files and folders that hold member data or secrets are made for the user alone (0600 files,
// 0700 folders) whatever the umask. A job that builds something large (a restore, an archive, a
// conversion, a new database) builds it in a work folder beside its target and renames it into
// place when complete; the work folder is locked while its maker runs, so a later run can tell
// one left by a killed program and remove it.
#include <QString>

namespace zv {

// Makes `folder` (and the missing folders above it) and sets the folder itself to 0700.
// False when it cannot be made or its rights cannot be set.
bool MakePrivateFolder(const QString& folder);
// Sets a file to 0600; false when it cannot.
bool MakePrivateFile(const QString& path);

class WorkFolder {
public:
    // A new folder "<parent>/.zelvanor-<kind>-XXXXXX" (0700), locked while this object lives.
    // isValid() tells whether it could be made (errorString() says why not).
    WorkFolder(const QString& parent, const QString& kind);
    // Removes the folder with everything in it, unless it was released.
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString errorString() const { return m_error; }
    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const;
    // The folder has been renamed into place: it is kept (the lock is dropped).
    void release() { m_remove = false; }

private:
    QString m_path;
    QString m_error;
    int m_lock = -1;
    bool m_remove = true;
};

// Removes the work folders of `kind` in `parent` whose maker has ended (killed, or the power
// went): their lock is free. Folders of a run still working are left alone.
void RemoveStaleWorkFolders(const QString& parent, const QString& kind);

// The name prefix of every work folder: such folders are never part of a database folder's
// contents.
bool IsWorkFolderName(const QString& name);

} // namespace zv
