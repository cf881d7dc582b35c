// SPDX-License-Identifier: GPL-3.0-or-later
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

    QLabel* folderLabel;              // Label1
    QLineEdit* folderEdit;            // Edit1
    QPushButton* chooseButton;        // Button4 "Választ"
    QPushButton* rebuildButton;       // Button1 "Karbantartás"
    QPushButton* versionButton;       // Button3 "Verzióváltás"
    QPushButton* serverButton;        // Button5 "Kiszolgálóra": the folder moved onto a server
    QPushButton* closeButton;         // Button2 "Bezárás"
    QLabel* warningLabel;             // Label3
    QPlainTextEdit* instructionsText; // Memo1
    QLabel* stepLabel;                // Label2: the step in work
    QProgressBar* progressBar;        // ProgressBar1

private:
    void chooseFolder();
    void rebuild();
    void changeVersion();
    void moveToServer();
    // Runs a job with the buttons locked and the progress shown; ends with its message.
    void runJob(const std::function<bool(const JobFeedback&, QString& message)>& job);
};

} // namespace zv
