// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small input dialogs: a text, a date, a period, and the masked input box built on the fly.
// Each returns true when closed with "OK" and only then writes its values back.
#include "dialog.h"

#include <QDate>
#include <QString>

class QDateEdit;
class QLabel;
class QLineEdit;

namespace zv {

// A text with a prompt; the caption is the caller's. Enter confirms.
class Tfrm_InpStr : public Dialog {
    Q_OBJECT
public:
    explicit Tfrm_InpStr(QWidget* parent = nullptr);

    // Upper-case mode: every change is folded for search and the caret goes to the end.
    void setFoldToUpper(bool on);

    QLabel* promptLabel; // Label1
    QLineEdit* textBox;  // Edit1

private:
    void foldEdit();
    bool m_foldToUpper = false;
};

// One date. Enter confirms.
class Tfrm_Datumbe : public Dialog {
    Q_OBJECT
public:
    explicit Tfrm_Datumbe(QWidget* parent = nullptr);

    QDateEdit* datePicker; // eAlso
};

// A period: start and end date. Enter moves to the next control; "OK" is not the default.
class Tfrm_Idoszak : public Dialog {
    Q_OBJECT
public:
    explicit Tfrm_Idoszak(QWidget* parent = nullptr);

    QDateEdit* fromDate; // eAlso, beside Label1 "Kezdő dátum:"
    QDateEdit* toDate;   // eFelso, beside Label2 "Záró dátum:"
};

// The masked input box: caption, prompt above the edit, a classic edit mask (empty for none).
bool InputMasked(const QString& caption, const QString& prompt, const QString& mask, QString& value);

// The prompt is shown as it is written ("&" included). A null password character shows the text;
// with normalCase false the text is kept in folded capitals as it is typed.
bool AskText(const QString& caption, const QString& prompt, QString& value, QChar passwordChar = QChar(),
             bool normalCase = true);

// An empty caption keeps "Dátum megadása".
bool AskDate(QDate& date, const QString& caption = QString());

// The dialog does not check that from is not later than to.
bool AskPeriod(QDate& from, QDate& to);

} // namespace zv
