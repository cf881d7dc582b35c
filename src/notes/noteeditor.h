// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The note edit dialog. Its boxes edit the current row of a notes table that the caller has put
// into insert or edit mode; the date picker is loaded from the row's date and written back by
// "Elfogad", which stores the row. A store the database refuses (another copy deleted or changed
// the note meanwhile) shows the message and keeps the dialog open with everything typed.
#include "ui/dialog.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolBar;

namespace zv {

class OptionalDatePicker;
class Table;

class Tfrm_Megjegyzes_Szerkeszt : public Dialog {
    Q_OBJECT
public:
    Tfrm_Megjegyzes_Szerkeszt(Table& notes, const QString& memberName, QWidget* parent = nullptr);

    QToolBar* toolBar;
    QLabel* header;                 // the member's name
    OptionalDatePicker* datePicker; // blank for a note without a date
    QLineEdit* titleBox;
    QPlainTextEdit* textBox;
    QMenu* textMenu; // the text box's context menu

    QAction* aElfogad;
    QAction* aBezar;
    QAction* aVisszavon;
    QAction* aKivag;
    QAction* aMasol;
    QAction* aBeilleszt;

private:
    void buildTextMenu();
    void store();

    Table& m_notes;
};

// Runs the dialog on the notes table's current row (in insert or edit state); the row is stored
// by "Elfogad" and discarded on "Bezár". Returns whether it was stored.
bool RunNoteEditor(Table& notes, const QString& memberName);

} // namespace zv
