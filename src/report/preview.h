// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The modal preview of a report: one page at a time at a chosen zoom, paging, printing through
// the printer dialog and saving as PDF. Pages are laid out as they are needed (the rest follows
// in the background) and only the page in view is ever painted.
#include "ui/dialog.h"

class QAction;
class QPrinter;
class QLabel;
class QScrollArea;
class QTimer;
class QToolBar;

namespace zv {

class ReportDocument;
struct ReportDefinition;
class PageView;

class Tfrm_Preview : public Dialog {
    Q_OBJECT
public:
    Tfrm_Preview(ReportDocument& document, QWidget* parent = nullptr);
    ~Tfrm_Preview() override;

    int currentPage() const { return m_page; } // 0-based
    void showPage(int index);
    double zoom() const;
    // The page number "n / m"; while pages are still being laid out m is followed by "+".
    QString pageText() const;

    QToolBar* toolBar; // ToolBar1
    QLabel* pageLabel; // PageLabel, "n / m"
    QAction* aElso;
    QAction* aElozo;
    QAction* aKovetkezo;
    QAction* aUtolso;
    QAction* aNagyit;
    QAction* aKicsinyit;
    QAction* aTeljesOldal;
    QAction* aNyomtat;
    QAction* aPdf;
    QAction* aBezar;

private:
    void layoutInBackground();
    void updateControls();
    void printWithDialog();
    void savePdf();

    ReportDocument& m_document;
    PageView* m_view;
    QScrollArea* m_scroll;
    QTimer* m_layoutTimer;
    int m_page = 0;
};

// The print dialog for a report, starting on the default printer with the report's own paper
// and orientation; false when cancelled. What is printed keeps that paper.
bool AskPrinter(QPrinter& printer, const ReportDefinition& definition, QWidget* parent = nullptr);

// Shows the document in the preview until the user closes it.
void ShowPreview(ReportDocument& document);

} // namespace zv
