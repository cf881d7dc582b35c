// SPDX-License-Identifier: GPL-3.0-or-later
// The folder dialog: a new folder typed into it is taken where the caller allows one.
#include "ui/filedialogs.h"
#include "support/modal.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zv;

TEST(FileDialogs, AFolderDialogTakesANewFolderTypedIntoItWhereOneIsAllowed)
{
    QTemporaryDir dir;
    // Queues a handler for the next QFileDialog. It types a folder name not present under the
    // start folder into the edit found by the object name "fileNameEdit" and checks whether Open
    // is enabled. It presses Open when enabled and rejects otherwise.
    const auto typeAndOpen = [](bool expectEnabled) {
        test::onNextModal<QFileDialog>([expectEnabled](QFileDialog& d) {
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(name && buttons);
            name->setText(QStringLiteral("Új mappa"));
            QPushButton* open = buttons->button(QDialogButtonBox::Open);
            EXPECT_EQ(open->isEnabled(), expectEnabled);
            if (open->isEnabled())
                open->click();
            else
                d.reject();
        });
    };
    // This first request leaves new folders off, so the dialog keeps Open disabled for the typed
    // name and AskFolder returns an empty string.
    FileDialogRequest request{QStringLiteral("Új (üres) mappa"), {}, {}, dir.path(), {}};
    typeAndOpen(false);
    EXPECT_EQ(AskFolder(request), QString()) << "an existing folder only, unless a new one is allowed";

    request.newFolderAllowed = true;
    typeAndOpen(true);
    EXPECT_EQ(AskFolder(request), QDir(dir.path()).filePath(QStringLiteral("Új mappa")));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("Új mappa")))) << "made by the caller";
}
