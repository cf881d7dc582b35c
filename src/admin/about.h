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
    QPlainTextEdit* textBox;  // Memo1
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

// A file delivered with the program: beside it (ProgramFolder) or, installed, in the shared
// data folder next to its bin folder. The place beside the program when neither exists.
QString DeliveredFile(const QString& relative);

inline constexpr const char* kMakerMail = "info@vorleck.hu";
inline constexpr const char* kMakerSite = "https://www.vorleck.hu";
// "mailto:" to the maker with the subject percent-encoded.
QString MakerMailAddress();

} // namespace zv
