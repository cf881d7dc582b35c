#pragma once
// The maintenance program's window: the database folder, the choice from the catalogue, the index
// rebuild and the version change with their progress, and the instructions.
#include "ui/dialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zv {

struct JobFeedback;

// The folder the tool starts with, from the settings file (read only, never written): the older
// single-folder key, else the folder of the catalogue's first entry, else UserFolder/Data.
QString InitialMaintenanceFolder();

class Tfrm_Upd_Main : public Dialog {
    Q_OBJECT
public:
    explicit Tfrm_Upd_Main(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* Button4;  // "Választ"
    QPushButton* Button1;  // "Karbantartás"
    QPushButton* Button3;  // "Verzióváltás"
    QPushButton* Button2;  // "Bezárás"
    QLabel* Label3;
    QPlainTextEdit* Memo1;
    QLabel* Label2;
    QProgressBar* ProgressBar1;

private:
    void Button4Click();
    void Button1Click();
    void Button3Click();
    // Runs a job with the buttons locked and the progress shown; ends with its message.
    void runJob(const std::function<bool(const JobFeedback&, QString& message)>& job);
};

} // namespace zv
