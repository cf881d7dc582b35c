// SPDX-License-Identifier: GPL-3.0-or-later
#include "messageboxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace zv {

namespace {

// The seam's whole state: installed switches every public function from real boxes to recording,
// answers is a queue consumed from the front by AskYesNo, and shown grows in call order.
struct SeamState {
    bool installed = false;
    QList<bool> answers;
    QList<ShownMessage> shown;
};

SeamState& seam()
{
    // A function-local static is built on first use, so the seam works whenever it is first
    // reached, and every function below shares this one instance.
    static SeamState state;
    return state;
}

// Shows one box; returns the button pressed.
QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString& caption, const QString& message,
                                    QWidget* owner, QMessageBox::StandardButtons buttons, bool reactivate)
{
    // Taken before the box exists, because exec makes the box the active window; the QPointer
    // turns null if that window is destroyed while the box is open, and the reactivation below
    // then skips it.
    QPointer<QWidget> previous = QApplication::activeWindow();
    QMessageBox box(icon, caption, message, buttons, owner);
    // button() returns null for a button not asked for in `buttons`, so an Ok-only box skips both
    // renames.
    if (QAbstractButton* yes = box.button(QMessageBox::Yes))
        yes->setText(QStringLiteral("Igen"));
    if (QAbstractButton* no = box.button(QMessageBox::No))
        no->setText(QStringLiteral("Nem"));
    // exec runs a local event loop until the box closes; its int result is cast back to the
    // pressed standard button.
    const auto result = QMessageBox::StandardButton(box.exec());
    // closing a box may leave another window of the program active
    if (reactivate && previous)
        previous->activateWindow();
    return result;
}

void record(ShownMessage::Kind kind, const QString& caption, const QString& message)
{
    seam().shown.append(ShownMessage{kind, caption, message});
}

} // namespace

bool AskYesNo(const QString& message, const QString& caption, QWidget* owner)
{
    if (seam().installed) {
        record(ShownMessage::Kind::Question, caption, message);
        // The empty check comes first, because takeFirst needs a non-empty list; each question
        // consumes one answer. Example: queued {true, false} gives true, then false, then false
        // for every later question.
        return !seam().answers.isEmpty() && seam().answers.takeFirst();
    }
    return showBox(QMessageBox::Question, caption, message, owner, QMessageBox::Yes | QMessageBox::No, true)
           == QMessageBox::Yes;
}

void ShowError(const QString& message, QWidget* owner)
{
    const QString caption = QStringLiteral("Hiba");
    if (seam().installed)
        return record(ShownMessage::Kind::Error, caption, message);
    showBox(QMessageBox::Critical, caption, message, owner, QMessageBox::Ok, true);
}

void ShowInfo(const QString& message, QWidget* owner)
{
    const QString caption = QStringLiteral("Üzenet");
    if (seam().installed)
        return record(ShownMessage::Kind::Info, caption, message);
    showBox(QMessageBox::Information, caption, message, owner, QMessageBox::Ok, false);
}

void MessageBoxSeam::install()
{
    // Any answers queued or boxes recorded before install are dropped.
    seam() = SeamState{true, {}, {}};
}

void MessageBoxSeam::uninstall()
{
    seam() = SeamState{};
}

bool MessageBoxSeam::installed()
{
    return seam().installed;
}

void MessageBoxSeam::queueAnswer(bool yes)
{
    seam().answers.append(yes);
}

const QList<ShownMessage>& MessageBoxSeam::shown()
{
    return seam().shown;
}

void MessageBoxSeam::clear()
{
    // Empties both lists but leaves the seam installed.
    seam().answers.clear();
    seam().shown.clear();
}

} // namespace zv
