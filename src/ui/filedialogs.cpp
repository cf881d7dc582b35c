#include "filedialogs.h"

#include <QFileDialog>

namespace zv {

namespace {

struct SeamState {
    bool installed = false;
    QStringList answers;
    QList<ShownFileDialog> shown;
};

SeamState& seam()
{
    static SeamState state;
    return state;
}

QString ask(ShownFileDialog::Kind kind, const FileDialogRequest& request, QWidget* owner)
{
    if (seam().installed) {
        seam().shown.append(ShownFileDialog{kind, request});
        return seam().answers.isEmpty() ? QString() : seam().answers.takeFirst();
    }
    QFileDialog dialog(owner, request.title, request.folder);
    const bool save = kind == ShownFileDialog::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (kind == ShownFileDialog::Kind::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    }
    if (!request.filters.isEmpty())
        dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

QString AskOpenFile(const FileDialogRequest& request, QWidget* owner)
{
    return ask(ShownFileDialog::Kind::Open, request, owner);
}

QString AskSaveFile(const FileDialogRequest& request, QWidget* owner)
{
    return ask(ShownFileDialog::Kind::Save, request, owner);
}

QString AskFolder(const FileDialogRequest& request, QWidget* owner)
{
    return ask(ShownFileDialog::Kind::Folder, request, owner);
}

void FileDialogSeam::install()
{
    seam() = SeamState{true, {}, {}};
}

void FileDialogSeam::uninstall()
{
    seam() = SeamState{};
}

bool FileDialogSeam::installed()
{
    return seam().installed;
}

void FileDialogSeam::queueAnswer(const QString& path)
{
    seam().answers.append(path);
}

const QList<ShownFileDialog>& FileDialogSeam::shown()
{
    return seam().shown;
}

void FileDialogSeam::clear()
{
    seam().answers.clear();
    seam().shown.clear();
}

} // namespace zv
