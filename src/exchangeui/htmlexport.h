// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The HTML export of a list as its grid shows it (columns left to right, titles, widths, the
// data set's order and filter), to open in the browser or to hand to the mail program.
#include "ui/dialog.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace zv {

class DataGrid;
struct HtmlPage;

class Tfrm_Grid2Html : public Dialog {
    Q_OBJECT
public:
    Tfrm_Grid2Html(DataGrid& grid, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    // The page as the grid shows it now.
    HtmlPage page() const;
    QString filePath() const; // the box's path

    QLineEdit* fileBox;        // Edit1
    QToolButton* browseButton; // BitBtn1
    QCheckBox* openAfterBox;   // CheckBox1
    QPushButton* okButton;     // Button1
    QPushButton* mailButton;   // Button3
    QPushButton* cancelButton; // Button2
    QProgressBar* progressBar; // ProgressBar1

public slots:
    void reject() override;

private:
    void browse();
    bool writePage();
    void confirm();
    void mail();

    DataGrid& m_grid;
    QString m_title;
    QString m_subtitle;
    bool m_writing = false;
};

// The proposed file: the Html folder of the settings (the documents folder when it is empty),
// SafeFileName of the title, ".htm".
QString ProposedHtmlPath(const QString& title);

// Shows the dialog; after "OK" the Html folder of the settings becomes the page's folder for the
// rest of the run (it is not written to the settings file).
void GridToHtml(DataGrid& grid, const QString& title, const QString& subtitle);

} // namespace zv
