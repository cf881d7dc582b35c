// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/error.h"
#include "ui/messageboxes.h"
#include "ui/windowparts.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace zv;

// A command that throws the program's error shows it on the window that owns the command, and
// the window's other commands keep working afterwards.
TEST(CommandBoundary, ThrowingCommandShowsItsMessageOnTheOwnerAndTheProgramGoesOn)
{
    QWidget owner;
    owner.setObjectName(QStringLiteral("frm_Teszt"));
    QAction failing(&owner), working(&owner);
    // ConnectCommand catches the Error this command throws and shows its text in a box.
    ConnectCommand(failing, owner, [] { throw Error(QStringLiteral("Nincs kiválasztott tag.")); });
    int worked = 0;
    ConnectCommand(working, owner, [&worked] { ++worked; });

    QString text, title;
    QWidget* parent = nullptr;
    // The box runs its own event loop inside trigger(). This timer fires within that loop every 10
    // ms, records the active box and accepts it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            title = box->windowTitle();
            parent = box->parentWidget();
            box->accept();
        }
    });
    closer.start(10);

    // The box has already been shown and closed when trigger() returns, so the values can be
    // checked right away.
    EXPECT_NO_THROW(failing.trigger());
    EXPECT_EQ(text, QStringLiteral("Nincs kiválasztott tag."));
    EXPECT_EQ(title, QStringLiteral("Hiba"));
    EXPECT_EQ(parent, &owner);

    working.trigger();
    // The timer still runs, so the second failure's box is closed as well; `worked` reaching 2
    // shows the other command was unaffected.
    failing.trigger();
    working.trigger();
    EXPECT_EQ(worked, 2);
}
