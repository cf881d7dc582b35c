// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one export dialog for any data set: the member list, a report's data, a query result.
//
//   ShowDelimitedExport(members, "Zelvanor.csv");
//
// It writes delimited text, or a worksheet when the name ends in ".xls" (BIFF2) or ".xlsx". It
// works on the caller's data set as it is (filter, order) and does not copy it. A delimited run
// goes row by row on this thread, processing events now and then, so "Megállít" can stop it.
#include "ui/dialog.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace zv {

class DataSet;
class WindowProgress;
struct DelimitedOptions;

class Tfrm_Hatarolt : public Dialog {
    Q_OBJECT
public:
    // Offers the named fields in that order; none named: every field of the data set.
    explicit Tfrm_Hatarolt(DataSet& dataSet, const QStringList& fieldNames = {}, QWidget* parent = nullptr);
    ~Tfrm_Hatarolt() override;

    // The name in the box; a name without a folder goes to the documents folder.
    void setProposedFileName(const QString& fileName);
    DelimitedOptions options() const;
    QList<int> checkedFields() const;
    bool isRunning() const { return m_run != nullptr; }

    QListWidget* fieldList;       // CheckListBox1
    QButtonGroup* delimiterGroup; // "Határoló karakter": 0 ";", 1 tab, 2 ",", 3 "|"
    QButtonGroup* markerGroup;    // "Szövegjelölő": 0 '"', 1 "'", 2 none
    QCheckBox* joinLinesBox;
    QCheckBox* fieldNamesBox;
    QCheckBox* noHeaderBox;
    QCheckBox* openAfterBox;
    QLineEdit* fileBox;           // Edit1
    QToolButton* browseButton;    // SpeedButton1
    QPushButton* checkAllButton;  // Button4
    QPushButton* checkNoneButton; // Button5
    QPushButton* exportButton;    // Button1
    QPushButton* stopButton;      // Button3
    QPushButton* closeButton;     // Button2
    QProgressBar* progressBar;    // ProgressBar1

public slots:
    void reject() override;

private:
    void setAllChecked(bool checked);
    bool browse();
    void startExport();
    void exportDelimited(const QString& path);
    void exportWorksheet(const QString& path);
    // Closes when asked to during the run, or opens the file when that is wanted.
    void finishRun(bool written, const QString& path);

    DataSet& m_dataSet;
    QList<int> m_fields; // the field of each line of the list
    WindowProgress* m_run = nullptr;
    bool m_closeAfterRun = false;
};

// Creates the dialog, proposes `fileName` (empty: "File001.csv" in the documents folder), shows
// it modally and destroys it. `fieldNames` as for the dialog.
void ShowDelimitedExport(DataSet& dataSet, const QString& fileName, const QStringList& fieldNames = {});

} // namespace zv
