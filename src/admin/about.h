// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The information window, the about box, and the files and addresses of the help actions.
#include "ui/dialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zv {

class Tfrm_Readme : public Dialog {
    Q_OBJECT
public:
    explicit Tfrm_Readme(QWidget* parent = nullptr);
    QPlainTextEdit* textBox; // Memo1
};

class Tfrm_Nevjegy : public Dialog {
    Q_OBJECT
public:
    explicit Tfrm_Nevjegy(QWidget* parent = nullptr);
    QLabel* productLabel;  // lblTermek, the product line
    QPushButton* okButton; // OKButton
};

void ShowReadme();
void ShowAbout();

// A file delivered with the program: beside it (ProgramFolder), installed in the shared data
// folder next to its bin folder, or in the build tree the program was built into. The place
// beside the program when none of them holds it.
QString DeliveredFile(const QString& relative);
// Opens a delivered file; a missing one, or one nothing can show, is told in a message naming
// `what` ("A súgó").
void OpenDeliveredFile(const QString& relative, const QString& what);

inline constexpr const char* kMakerMail = "info@vorleck.hu";
inline constexpr const char* kMakerSite = "https://www.vorleck.hu";
// "mailto:" to the maker with the subject percent-encoded.
QString MakerMailAddress();

} // namespace zv
