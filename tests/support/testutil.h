// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers the window tests share.
#include "ui/messageboxes.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include <stdexcept>

namespace zv::test {

// Makes the window the active one and waits for it. Keys and focus mean nothing before, so a
// window that does not become active ends the test (an exception fails it from any helper).
inline void activate(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w))
        throw std::runtime_error("the window " + w.objectName().toStdString() + " never became active");
}

// A seam (MessageBoxSeam, FileDialogSeam) installed for one scope: uninstalled however the scope
// ends, the early return of a failed ASSERT included.
template <class Seam>
class SeamInstalled {
public:
    SeamInstalled() { Seam::install(); }
    ~SeamInstalled() { Seam::uninstall(); }
    SeamInstalled(const SeamInstalled&) = delete;
    SeamInstalled& operator=(const SeamInstalled&) = delete;
};

// The texts of the error boxes shown since the seam was last cleared.
inline QStringList shownErrors()
{
    QStringList errors;
    for (const ShownMessage& m : MessageBoxSeam::shown())
        if (m.kind == ShownMessage::Kind::Error)
            errors << m.text;
    return errors;
}

// The text a label shows, as assistive technology reads it: a mnemonic's "&" left out, "&&" as
// one "&", markup as its plain text.
inline QString shownText(QLabel& label)
{
    return QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name);
}

// Replaces a box's text key by key, as the user types; unlike QTest::keyClicks it takes accented
// letters.
inline void retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

} // namespace zv::test
