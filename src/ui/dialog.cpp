// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog.h"

#include "base/error.h"
#include "base/formplacement.h"
#include "messageboxes.h"
#include "windowparts.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

namespace zv {

Dialog::Dialog(const QString& objectName, Place place, QWidget* parent) : QDialog(parent), m_place(place)
{
    setObjectName(objectName);
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, &Dialog::focusMoved);
}

// ~QWidget clears the focus after this destructor has run; the slot must not see that.
Dialog::~Dialog()
{
    disconnect(m_focusConnection);
}

void Dialog::applyFontSize()
{
    ApplyFontSize(*this);
}

void Dialog::setVisible(bool visible)
{
    // The place is set before the window appears, so it never jumps.
    if (visible && !isVisible()) {
        if (m_takesFontSize)
            applyFontSize();
        restorePlace();
    }
    QDialog::setVisible(visible);
}

void Dialog::done(int result)
{
    if (isVisible())
        storePlace();
    QDialog::done(result);
}

void Dialog::restorePlace()
{
    switch (m_place) {
    case Place::None:
        break;
    case Place::Centred: {
        adjustSize();
        const QScreen* s = screen();
        if (s)
            move(s->geometry().center() - rect().center());
        break;
    }
    case Place::Position: {
        int left = 0, top = 0;
        LoadFormPos(objectName(), left, top);
        move(left, top);
        break;
    }
    case Place::Bounds: {
        int left = 0, top = 0, w = width(), h = height();
        LoadFormBounds(objectName(), left, top, w, h);
        move(left, top);
        resize(w, h);
        break;
    }
    }
}

void Dialog::storePlace()
{
    // Position is the outer top-left corner, size is the client area: what restorePlace sets.
    // A settings file that cannot be written must not keep the window from closing.
    try {
        if (m_place == Place::Position)
            SaveFormPos(objectName(), x(), y());
        else if (m_place == Place::Bounds)
            SaveFormBounds(objectName(), x(), y(), width(), height());
    } catch (const Error& e) {
        ShowError(e.message(), this);
    }
}

void Dialog::keyPressEvent(QKeyEvent* event)
{
    // Edit boxes leave Enter unhandled, so it arrives here; multi-line boxes and push buttons
    // take it themselves.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (m_enterAsTab && enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QWidget* Dialog::focusPaintTarget(QWidget* w) const
{
    if (!w || w->window() != this)
        return nullptr;
    // Spin boxes, date edits and editable combo boxes pass the focus to an inner line edit;
    // the whole control is painted.
    QWidget* parent = w->parentWidget();
    if (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent))
        w = parent;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)
        || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
        return w;
    return nullptr;
}

void Dialog::focusMoved(QWidget* old, QWidget* now)
{
    if (QWidget* w = focusPaintTarget(old)) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Base));
        w->setPalette(p);
    }
    if (QWidget* w = focusPaintTarget(now)) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, kFocusColor);
        w->setPalette(p);
    }
}

QLabel* NewDialogPicture(QWidget* parent, const QString& themeIcon, QStyle::StandardPixmap fallback)
{
    auto* picture = new QLabel(parent);
    const QIcon icon = QIcon::fromTheme(themeIcon, parent->style()->standardIcon(fallback));
    picture->setPixmap(icon.pixmap(32, 32));
    picture->setFixedSize(32, 32);
    return picture;
}

} // namespace zv
