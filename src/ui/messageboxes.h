// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's only message boxes. Every box goes through MessageBoxSeam, so tests can script
// the answers and read back what was shown.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace zv {

bool AskYesNo(const QString& message, const QString& caption, QWidget* owner = nullptr);
void ShowError(const QString& message, QWidget* owner = nullptr);
void ShowInfo(const QString& message, QWidget* owner = nullptr);

struct ShownMessage {
    enum class Kind { Question, Error, Info };
    Kind kind;
    QString caption;
    QString text;
};

// While a script is installed no real box opens: each box is recorded and AskYesNo takes the next
// scripted answer (No when the script has run out).
class MessageBoxSeam {
public:
    static void install();   // start recording, with no scripted answers
    static void uninstall(); // back to real boxes
    static bool installed();
    static void queueAnswer(bool yes); // answer for the next AskYesNo
    static const QList<ShownMessage>& shown();
    static void clear();
};

} // namespace zv
