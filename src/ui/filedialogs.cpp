// SPDX-License-Identifier: GPL-3.0-or-later
#include "filedialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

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

// The folder dialog refuses a typed folder that does not exist ("Directory not found") and keeps
// its Open button disabled for it; where a new folder is wanted, a typed folder whose parent
// exists is taken as it is.
class FolderDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void allowNewFolder() { m_newFolderAllowed = true; }
    const QString& typedNewFolder() const { return m_typedNewFolder; }

    void accept() override
    {
        if (m_newFolderAllowed) {
            m_typedNewFolder = newFolder();
            if (!m_typedNewFolder.isEmpty()) {
                QDialog::accept(); // NOLINT(bugprone-parent-virtual-call): the file dialog's own refuses it
                return;
            }
        }
        QFileDialog::accept();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QFileDialog::showEvent(event);
        auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!m_newFolderAllowed || m_hooked || !nameBox || !buttons)
            return; // the platform's own dialog makes new folders itself
        m_hooked = true;
        // after the dialog's own update of the button, which runs first
        connect(nameBox, &QLineEdit::textChanged, this, [this, buttons] {
            if (QPushButton* open = buttons->button(QDialogButtonBox::Open); open && !newFolder().isEmpty())
                open->setEnabled(true);
        });
    }

private:
    // The one typed folder when it is new and its parent exists; empty otherwise.
    QString newFolder() const
    {
        const QStringList chosen = selectedFiles();
        if (chosen.size() != 1)
            return {};
        const QFileInfo typed(chosen.first());
        return !typed.exists() && QFileInfo(typed.absolutePath()).isDir() ? typed.absoluteFilePath() : QString();
    }

    bool m_newFolderAllowed = false;
    bool m_hooked = false;
    QString m_typedNewFolder;
};

QString ask(ShownFileDialog::Kind kind, const FileDialogRequest& request, QWidget* owner)
{
    if (seam().installed) {
        seam().shown.append(ShownFileDialog{kind, request});
        return seam().answers.isEmpty() ? QString() : seam().answers.takeFirst();
    }
    FolderDialog dialog(owner, request.title, request.folder);
    const bool save = kind == ShownFileDialog::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (kind == ShownFileDialog::Kind::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (request.newFolderAllowed)
            dialog.allowNewFolder();
    }
    if (!request.filters.isEmpty())
        dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (!dialog.typedNewFolder().isEmpty())
        return dialog.typedNewFolder();
    if (dialog.selectedFiles().isEmpty())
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
