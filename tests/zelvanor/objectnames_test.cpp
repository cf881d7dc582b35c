// SPDX-License-Identifier: GPL-3.0-or-later
// Every interface text of a window is keyed by its widget's object name in a language file, so
// each label, button, check box and group box that shows a text, and each tab page, must carry a
// name that no other widget of the window shares.
#include "zelvanor/everywindow.h"
#include "zelvanor/mainwindowtest.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

using namespace zv;

namespace {

// Checks the window and returns how many texts it checked.
int expectNamedTexts(QWidget& window)
{
    QSet<QString> names;
    int checked = 0;
    const auto expectNamed = [&](const QObject& o, const QString& text) {
        ++checked;
        EXPECT_FALSE(o.objectName().isEmpty())
            << "unnamed " << o.metaObject()->className() << " \"" << text.toStdString() << '"';
        if (!o.objectName().isEmpty()) {
            EXPECT_FALSE(names.contains(o.objectName())) << "twice: " << o.objectName().toStdString();
            names.insert(o.objectName());
        }
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
        } else if (auto* tool = qobject_cast<QToolButton*>(w); tool && tool->defaultAction()) {
            // a tool bar button shows its action's text, which the action's name keys
            if (!tool->defaultAction()->text().isEmpty()) {
                EXPECT_FALSE(tool->defaultAction()->objectName().isEmpty())
                    << "unnamed action \"" << tool->defaultAction()->text().toStdString() << '"';
            }
            continue;
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                expectNamed(*tabs->widget(i), tabs->tabText(i));
        }
        if (!text.isEmpty())
            expectNamed(*w, text);
    }
    return checked;
}

using ObjectNamesTest = test::MainWindowTest;

TEST_F(ObjectNamesTest, EveryTextOfEveryWindowHasAStableUniqueName)
{
    test::ForEveryWindow(db, *main, member, [](QWidget& w) { EXPECT_GT(expectNamedTexts(w), 0); });
}

} // namespace
