// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's only file dialogs. Every dialog goes through FileDialogSeam, so tests can script
// the chosen file and read back what was asked.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace zv {

struct FileDialogRequest {
    QString title;
    QStringList filters;           // Qt form, "JPEG Image File (*.jpg)"; the first is selected
    QString defaultSuffix;         // added to a typed name without one ("jpg")
    QString folder;                // where the dialog starts; empty: its own choice
    QString fileName;              // name proposed by a save dialog
    bool confirmOverwrite = true;  // a save dialog asks before an existing file is chosen
    bool newFolderAllowed = false; // a folder dialog takes a typed folder that does not exist yet
};

// The chosen file's full path, or the empty text when the user cancelled.
QString AskOpenFile(const FileDialogRequest& request, QWidget* owner = nullptr);
// The same for a file to write; an existing file is confirmed by the dialog unless the
// request says otherwise.
QString AskSaveFile(const FileDialogRequest& request, QWidget* owner = nullptr);

// A folder (the platform's folder selection): the chosen folder, or the empty text.
QString AskFolder(const FileDialogRequest& request, QWidget* owner = nullptr);

struct ShownFileDialog {
    enum class Kind { Open, Save, Folder };
    Kind kind;
    FileDialogRequest request;
};

// While a script is installed no real dialog opens: each request is recorded and answered with
// the next queued path (cancel, the empty text, when the script has run out).
class FileDialogSeam {
public:
    static void install();
    static void uninstall();
    static bool installed();
    static void queueAnswer(const QString& path); // the empty text answers with cancel
    static const QList<ShownFileDialog>& shown();
    static void clear();
};

} // namespace zv
