// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/printkind.h"

#include "base/allocator.h"
#include "base/error.h"
#include "report/output.h"
#include "report/preview.h"
#include "store/query.h"
#include "ui/windowprogress.h"

#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace zv {

Tfrm_NyomValaszt::Tfrm_NyomValaszt(const QStringList& printers, QWidget* parent)
    : Dialog(QStringLiteral("frm_NyomValaszt"), Place::Position, parent)
{
    setWindowTitle(QStringLiteral("Nyomtatás típusa"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* group = new QGroupBox(QStringLiteral("Nyomtatás típusa"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* groupLayout = new QVBoxLayout(group);
    previewRadio = new QRadioButton(QStringLiteral("Nyomtatási kép"), group);
    previewRadio->setObjectName(QStringLiteral("RadioButton1"));
    printRadio = new QRadioButton(QStringLiteral("Nyomtatás"), group);
    printRadio->setObjectName(QStringLiteral("RadioButton2"));
    exportRadio = new QRadioButton(QStringLiteral("Excelbe (CSV)"), group);
    exportRadio->setObjectName(QStringLiteral("RadioButton3"));
    // All three buttons share one group box, so checking one unchecks the others.
    for (QRadioButton* b : {previewRadio, printRadio, exportRadio})
        groupLayout->addWidget(b);
    top->addWidget(group, 1);
    kindPicture = new QLabel(this);
    kindPicture->setObjectName(QStringLiteral("Image1"));
    kindPicture->setFixedSize(48, 48);
    kindPicture->setAlignment(Qt::AlignCenter);
    top->addWidget(kindPicture);
    layout->addLayout(top);

    auto* printerRow = new QHBoxLayout;
    printerLabel = new QLabel(QStringLiteral("Nyomtató"), this);
    printerLabel->setObjectName(QStringLiteral("Label1"));
    printerBox = new QComboBox(this);
    printerBox->setObjectName(QStringLiteral("ComboBox1"));
    printerBox->addItems(printers);
    printerBox->setMinimumWidth(220);
    printerLabel->setBuddy(printerBox);
    printerRow->addWidget(printerLabel);
    printerRow->addWidget(printerBox, 1);
    layout->addLayout(printerRow);
    noPrinterLabel = new QLabel(QStringLiteral("Nincs telepített nyomtató, ezért csak a nyomtatási kép "
                                               "(és onnan a PDF mentés) választható."),
                                this);
    noPrinterLabel->setObjectName(QStringLiteral("NoPrinterLabel"));
    noPrinterLabel->setWordWrap(true);
    noPrinterLabel->setVisible(printers.isEmpty());
    layout->addWidget(noPrinterLabel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Mégsem"), this);
    cancelButton->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // With no printers, "Nyomtatás" cannot be chosen, and preview is checked by default, so
    // choice() cannot return Print.
    printRadio->setEnabled(!printers.isEmpty());
    previewRadio->setChecked(true);
    // Switching radios emits toggled on both the old and new button, so kindChanged runs twice. It
    // is idempotent, so this is harmless.
    for (QRadioButton* b : {previewRadio, printRadio, exportRadio})
        connect(b, &QRadioButton::toggled, this, &Tfrm_NyomValaszt::kindChanged);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Called once directly, because setChecked ran before the connections and the initial icon and
    // enabled state are still unset.
    kindChanged();
}

void Tfrm_NyomValaszt::setPrinterIndex(int index)
{
    // With 3 printers, -1 becomes 0 and 5 becomes -1 (no selection). With no printers, -1 stays
    // -1.
    if (index < 0 && printerBox->count() > 0)
        index = 0;
    printerBox->setCurrentIndex(index < printerBox->count() ? index : -1);
}

PrintKindChoice Tfrm_NyomValaszt::choice() const
{
    // printerIndex is -1 when the combo box has no selection; OutputReportAs then prints nothing.
    if (printRadio->isChecked())
        return {PrintKind::Print, printerBox->currentIndex()};
    return {exportRadio->isChecked() ? PrintKind::Export : PrintKind::Preview, -1};
}

void Tfrm_NyomValaszt::kindChanged()
{
    const bool printing = printRadio->isChecked();
    printerLabel->setEnabled(printing);
    printerBox->setEnabled(printing);
    const char* icon = printing                   ? "document-print"
                       : exportRadio->isChecked() ? "x-office-spreadsheet"
                                                  : "document-print-preview";
    // Export and preview share one fallback when the theme has no icon.
    const QStyle::StandardPixmap fallback = printing ? QStyle::SP_FileIcon : QStyle::SP_FileDialogContentsView;
    QIcon picture = QIcon::fromTheme(QLatin1String(icon));
    if (picture.isNull())
        picture = style()->standardIcon(fallback);
    kindPicture->setPixmap(picture.pixmap(40, 40));
}

namespace {

// This function-local static is built on first use and stays empty until SetReportRowsExport fills
// it.
ReportRowsExport& reportRowsExport()
{
    static ReportRowsExport exportRows;
    return exportRows;
}

} // namespace

void SetReportRowsExport(ReportRowsExport exportRows)
{
    reportRowsExport() = std::move(exportRows);
}

std::optional<PrintKindChoice> AskPrintKind(int printerIndex)
{
    std::optional<PrintKindChoice> result;
    // result is set only inside the second callback; if that callback never runs, the empty
    // optional is returned.
    RunModal<Tfrm_NyomValaszt>([&](Tfrm_NyomValaszt& w) { w.setPrinterIndex(printerIndex); },
                               [&](Tfrm_NyomValaszt& w) { result = w.choice(); }, SystemPrinters());
    return result;
}

void OutputReport(const ReportDefinition& definition, const DataSet* rows, DataSet* exportRows)
{
    // -1 makes the dialog start on the first printer.
    const std::optional<PrintKindChoice> choice = AskPrintKind(-1);
    if (choice)
        OutputReportAs(*choice, definition, rows, exportRows);
}

void OutputReportAs(const PrintKindChoice& choice, const ReportDefinition& definition, const DataSet* rows,
                    DataSet* exportRows)
{
    switch (choice.kind) {
    case PrintKind::Preview: {
        {
            ReportDocument document(definition, rows);
            ShowPreview(document);
        }
        ReturnFreedMemory();
        break;
    }
    case PrintKind::Print: {
        // The printer list is read again and the index checked against it; an index outside the
        // list prints nothing.
        const QStringList printers = SystemPrinters();
        if (choice.printerIndex >= 0 && choice.printerIndex < printers.size())
            PrintOnPrinter(definition, rows, printers.at(choice.printerIndex));
        ReturnFreedMemory();
        break;
    }
    case PrintKind::Export:
        // the rows the report would print, with all their fields
        if (exportRows && reportRowsExport())
            reportRowsExport()(*exportRows);
        break;
    }
}

Tfrm_Lekerdezes::Tfrm_Lekerdezes(const QString& title, QWidget* parent)
    : Dialog(QStringLiteral("frm_Lekerdezes"), Place::Centred, parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    rowsLabel = new QLabel(this);
    rowsLabel->setObjectName(QStringLiteral("Label1"));
    rowsLabel->setMinimumWidth(260);
    layout->addWidget(rowsLabel);
    busyBar = new QProgressBar(this);
    busyBar->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0..0 makes the bar a busy indicator without a percentage.
    busyBar->setRange(0, 0);
    layout->addWidget(busyBar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    stopButton = new QPushButton(QStringLiteral("Megállít"), this);
    stopButton->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(stopButton);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The flag is read through the query's stop callback in OpenWithProgress; the button disables
    // itself so a second press does nothing.
    connect(stopButton, &QPushButton::clicked, this, [this] {
        m_stop = true;
        stopButton->setEnabled(false);
    });
    showRows(0);
}

void Tfrm_Lekerdezes::showRows(int rows)
{
    rowsLabel->setText(QStringLiteral("Az adatok olvasása: %1 sor").arg(QLocale().toString(rows)));
}

bool OpenWithProgress(Query& query, const QString& title)
{
    // A query that finishes within 400 ms never shows the window.
    constexpr qint64 kShowAfterMs = 400;
    Tfrm_Lekerdezes window(title, QApplication::activeWindow());
    window.setWindowModality(Qt::ApplicationModal);
    WindowProgress responsive(nullptr, WindowProgress::Input::Processed);
    QElapsedTimer sinceStart;
    sinceStart.start();
    Progress reading;
    // Before the delay a step returns at once, so neither the window nor input processing runs
    // then, and a stop can only be requested after it.
    reading.step = [&](int rows) {
        if (sinceStart.elapsed() < kShowAfterMs)
            return;
        if (!window.isVisible())
            window.show();
        window.showRows(rows);
        responsive.keepResponsive();
    };
    reading.stop = [&] { return window.stopRequested(); };
    query.setReadProgress(reading);
    // Clears the callbacks on every exit, exceptions included, because they capture this
    // function's locals by reference.
    const auto progressOff = qScopeGuard([&query] { query.setReadProgress({}); });
    try {
        query.open();
    } catch (const Error&) {
        if (window.stopRequested())
            return false;
        throw;
    }
    return true;
}

} // namespace zv
