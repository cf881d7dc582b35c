#pragma once
// Small helpers the window tests share.
#include "app/messageboxes.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>

namespace zv::test {

// The texts of the error boxes shown since the seam was last cleared.
inline QStringList shownErrors()
{
    QStringList errors;
    for (const ShownMessage& m : MessageBoxSeam::shown())
        if (m.kind == ShownMessage::Kind::Error)
            errors << m.text;
    return errors;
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
