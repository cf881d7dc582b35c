#include "report/printkind.h"

#include "report/output.h"
#include "report/preview.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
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
    RadioButton1 = new QRadioButton(QStringLiteral("Nyomtatási kép"), group);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Nyomtatás"), group);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(QStringLiteral("Excelbe (CSV)"), group);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3})
        groupLayout->addWidget(b);
    top->addWidget(group, 1);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(48, 48);
    Image1->setAlignment(Qt::AlignCenter);
    top->addWidget(Image1);
    layout->addLayout(top);

    auto* printerRow = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Nyomtató"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(printers);
    ComboBox1->setMinimumWidth(220);
    Label1->setBuddy(ComboBox1);
    printerRow->addWidget(Label1);
    printerRow->addWidget(ComboBox1, 1);
    layout->addLayout(printerRow);
    NoPrinterLabel = new QLabel(QStringLiteral("Nincs telepített nyomtató, ezért csak a nyomtatási kép "
                                               "(és onnan a PDF mentés) választható."),
                                this);
    NoPrinterLabel->setObjectName(QStringLiteral("NoPrinterLabel"));
    NoPrinterLabel->setWordWrap(true);
    NoPrinterLabel->setVisible(printers.isEmpty());
    layout->addWidget(NoPrinterLabel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Mégsem"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    RadioButton2->setEnabled(!printers.isEmpty());
    // The spreadsheet export comes with the export dialog.
    RadioButton3->setEnabled(false);
    RadioButton1->setChecked(true);
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3})
        connect(b, &QRadioButton::toggled, this, &Tfrm_NyomValaszt::kindChanged);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    kindChanged();
}

void Tfrm_NyomValaszt::setPrinterIndex(int index)
{
    if (index < 0 && ComboBox1->count() > 0)
        index = 0;
    ComboBox1->setCurrentIndex(index < ComboBox1->count() ? index : -1);
}

PrintKindChoice Tfrm_NyomValaszt::choice() const
{
    if (RadioButton2->isChecked())
        return {PrintKind::Print, ComboBox1->currentIndex()};
    return {RadioButton3->isChecked() ? PrintKind::Export : PrintKind::Preview, -1};
}

void Tfrm_NyomValaszt::kindChanged()
{
    const bool printing = RadioButton2->isChecked();
    Label1->setEnabled(printing);
    ComboBox1->setEnabled(printing);
    const char* icon = printing ? "document-print" : RadioButton3->isChecked() ? "x-office-spreadsheet"
                                                                               : "document-print-preview";
    const QStyle::StandardPixmap fallback = printing ? QStyle::SP_FileIcon : QStyle::SP_FileDialogContentsView;
    QIcon picture = QIcon::fromTheme(QLatin1String(icon));
    if (picture.isNull())
        picture = style()->standardIcon(fallback);
    Image1->setPixmap(picture.pixmap(40, 40));
}

std::optional<PrintKindChoice> AskPrintKind(int printerIndex)
{
    std::optional<PrintKindChoice> result;
    RunModal<Tfrm_NyomValaszt>([&](Tfrm_NyomValaszt& w) { w.setPrinterIndex(printerIndex); },
                               [&](Tfrm_NyomValaszt& w) { result = w.choice(); }, SystemPrinters());
    return result;
}

void OutputReport(const ReportDefinition& definition, const DataSet* rows, DataSet* exportRows)
{
    const std::optional<PrintKindChoice> choice = AskPrintKind(-1);
    if (!choice)
        return;
    switch (choice->kind) {
    case PrintKind::Preview: {
        ReportDocument document(definition, rows);
        ShowPreview(document);
        break;
    }
    case PrintKind::Print: {
        const QStringList printers = SystemPrinters();
        if (choice->printerIndex >= 0 && choice->printerIndex < printers.size())
            PrintOnPrinter(definition, rows, printers.at(choice->printerIndex));
        break;
    }
    case PrintKind::Export:
        Q_UNUSED(exportRows);
        break;
    }
}

} // namespace zv
