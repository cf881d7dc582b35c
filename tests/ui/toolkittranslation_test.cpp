// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toolkittranslation.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace zv;

// The toolkit's own texts that users meet: the text boxes' context menu and the file dialog.
TEST(ToolkitTranslation, TextBoxMenuAndFileDialogSpeakHungarian)
{
    // The translation is installed before any widget is made, because the menu and dialog take
    // their texts when created.
    ASSERT_TRUE(InstallToolkitTranslation(*QCoreApplication::instance()));

    QLineEdit box;
    // createStandardContextMenu returns a new menu that the caller owns, hence the unique_ptr.
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().remove('&').split('\t').first();
    for (const char* english : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
        EXPECT_FALSE(texts.contains(QLatin1String(english))) << english << " in " << texts.join(", ").toStdString();

    QFileDialog dialog;
    // Only the non-native dialog is built from Qt widgets, so only then can lookInLabel be found.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_NE(lookIn->text().remove('&'), QStringLiteral("Look in:"));
    // No push button in the dialog may keep the English caption.
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        EXPECT_NE(b->text().remove('&'), QStringLiteral("Cancel"));
}
