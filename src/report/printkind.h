// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a report is output: the dialog "Nyomtatás típusa" and the steps every report shares.
#include "report/definition.h"
#include "ui/dialog.h"

#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QProgressBar;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zv {

class DataSet;
class Query;

enum class PrintKind { Preview = 0, Print = 1, Export = 2 };

struct PrintKindChoice {
    PrintKind kind = PrintKind::Preview;
    int printerIndex = -1; // into SystemPrinters(); -1 unless printing
};

class Tfrm_NyomValaszt : public Dialog {
    Q_OBJECT
public:
    Tfrm_NyomValaszt(const QStringList& printers, QWidget* parent = nullptr);

    // The printer at `index` is shown; -1 becomes the first one when there is one.
    void setPrinterIndex(int index);
    PrintKindChoice choice() const;

    QRadioButton* previewRadio; // RadioButton1 "Nyomtatási kép"
    QRadioButton* printRadio;   // RadioButton2 "Nyomtatás"
    QRadioButton* exportRadio;  // RadioButton3 "Excelbe (CSV)"
    QLabel* printerLabel;       // Label1 "Nyomtató"
    QComboBox* printerBox;      // ComboBox1, the printers
    QLabel* noPrinterLabel;     // why "Nyomtatás" cannot be chosen
    QLabel* kindPicture;        // Image1
    QPushButton* okButton;      // Button1 "OK"
    QPushButton* cancelButton;  // Button2 "Mégsem"

private:
    void kindChanged();
};

// The export of a report's rows, "Excelbe (CSV)": the shell sets the export dialog, so the report
// engine knows no window of the exchange. Unset, the export outputs nothing.
using ReportRowsExport = std::function<void(DataSet& rows)>;
void SetReportRowsExport(ReportRowsExport exportRows);

// The output dialog; nothing when the user cancels.
std::optional<PrintKindChoice> AskPrintKind(int printerIndex = -1);

// The output steps of a report: asks the kind, then outputs (OutputReportAs). Cancelling
// outputs nothing.
void OutputReport(const ReportDefinition& definition, const DataSet* rows, DataSet* exportRows);
// The output once the kind is chosen: shows the preview, prints on the chosen printer at once,
// or hands `exportRows` to the export (SetReportRowsExport). The memory the pages took goes back to the system after.
void OutputReportAs(const PrintKindChoice& choice, const ReportDefinition& definition, const DataSet* rows,
                    DataSet* exportRows);

// Shown while a report's query reads its rows (after a moment, so a quick one shows nothing):
// the rows read so far and "Megállít".
class Tfrm_Lekerdezes : public Dialog {
    Q_OBJECT
public:
    explicit Tfrm_Lekerdezes(const QString& title, QWidget* parent = nullptr);
    void showRows(int rows);
    bool stopRequested() const { return m_stop; }

    QLabel* rowsLabel;       // Label1
    QProgressBar* busyBar;   // ProgressBar1
    QPushButton* stopButton; // Button1 "Megállít"

private:
    bool m_stop = false;
};

// Opens the query with Tfrm_Lekerdezes; false when the user stopped it (the query stays closed).
bool OpenWithProgress(Query& query, const QString& title);

} // namespace zv
