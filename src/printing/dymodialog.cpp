// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/dymodialog.h"

#include "base/error.h"
#include "report/output.h"
#include "ui/filedialogs.h"
#include "ui/messageboxes.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv {

namespace {

// Every widget here gets the object name listed beside its member in the header, and the preview
// frame's style sheet selects its frame by one of these names (#Shape1).
QLabel* newLabel(QWidget* parent, const char* objectName, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

// An address line of the preview in Arial, in the sizes of a label rather than the dialog's.
QLabel* newAddressLine(QWidget* parent, const char* objectName, const QString& text, bool bold, int points)
{
    QLabel* label = newLabel(parent, objectName, text);
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    font.setBold(bold);
    font.setPointSize(points);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

Tfrm_DymoUgyf::Tfrm_DymoUgyf(const DymoAddress& address, const QStringList& printers, QWidget* parent)
    : Dialog(QStringLiteral("frm_DymoUgyf"), Place::Position, parent), m_address(address)
{
    setWindowTitle(QStringLiteral("DYMO címzés etikett nyomtatás"));

    printerLabel = newLabel(this, "Label1", QStringLiteral("Nyomtató"));
    printerBox = new QComboBox(this);
    printerBox->setObjectName(QStringLiteral("ComboBox1"));
    // The box is editable with NoInsert, so a typed printer name is not added to the list but is
    // still returned, because settings() reads the current text rather than a selected item.
    printerBox->setEditable(true);
    printerBox->setInsertPolicy(QComboBox::NoInsert);
    printerBox->addItems(printers);
    printerBox->setMinimumWidth(300);
    printerLabel->setBuddy(printerBox);

    fileLabel = newLabel(this, "Label2", QStringLiteral("Cimke file"));
    fileBox = new QLineEdit(this);
    fileBox->setObjectName(QStringLiteral("Edit1"));
    fileLabel->setBuddy(fileBox);
    browseButton = new QToolButton(this);
    browseButton->setObjectName(QStringLiteral("SpeedButton1"));
    browseButton->setIcon(
        QIcon::fromTheme(QStringLiteral("document-open"), style()->standardIcon(QStyle::SP_DialogOpenButton)));
    browseButton->setToolTip(QStringLiteral("Cimke file megnyitás"));
    connect(browseButton, &QToolButton::clicked, this, &Tfrm_DymoUgyf::browse);

    previewFrame = new QFrame(this);
    previewFrame->setObjectName(QStringLiteral("Shape1"));
    // The selector names the frame's object, so the white, rounded border is drawn only around the
    // frame and not around each address label placed inside it.
    previewFrame->setStyleSheet(
        QStringLiteral("#Shape1 { background: white; border: 2px solid #606060; border-radius: 14px; }"));
    // The preview shows the address as read from the database, as plain text with no markup
    // interpreted: the name in bold 14 points, the postal code in bold 18 and the city and street
    // in 11.
    nameLabel = newAddressLine(previewFrame, "Label3", address.name, true, 14);
    cityLabel = newAddressLine(previewFrame, "Label4", address.city, false, 11);
    streetLabel = newAddressLine(previewFrame, "Label5", address.street, false, 11);
    postalCodeLabel = newAddressLine(previewFrame, "Label6", address.postalCode, true, 18);
    auto* previewLayout = new QVBoxLayout(previewFrame);
    previewLayout->setContentsMargins(18, 12, 18, 12);
    for (QLabel* line : {nameLabel, cityLabel, streetLabel, postalCodeLabel})
        previewLayout->addWidget(line);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Mégsem"), this);
    cancelButton->setObjectName(QStringLiteral("Button2"));
    // OK runs print(), which closes the dialog only after a successful print. Cancel rejects at
    // once.
    connect(okButton, &QPushButton::clicked, this, &Tfrm_DymoUgyf::print);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(printerLabel, 0, 0);
    grid->addWidget(printerBox, 0, 1, 1, 2);
    grid->addWidget(fileLabel, 1, 0);
    grid->addWidget(fileBox, 1, 1);
    grid->addWidget(browseButton, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(NewDialogPicture(this, QStringLiteral("printer"), QStyle::SP_FileIcon));
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addWidget(previewFrame);
    page->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    page->setSizeConstraint(QLayout::SetFixedSize);
}

void Tfrm_DymoUgyf::setSettings(const DymoSettings& settings)
{
    // The text is set directly rather than by picking an item, so a stored printer that is no
    // longer among the system printers still shows and is kept.
    printerBox->setEditText(settings.printer);
    fileBox->setText(QDir::toNativeSeparators(settings.labelFile));
}

DymoSettings Tfrm_DymoUgyf::settings() const
{
    // Both values are trimmed, so a box holding only blanks counts as empty in print().
    return {printerBox->currentText().trimmed(), fileBox->text().trimmed()};
}

void Tfrm_DymoUgyf::browse()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Cimke file megnyitás");
    request.filters = {QStringLiteral("Cimke file-ok (*.lwl)")};
    request.defaultSuffix = QStringLiteral("lwl");
    // Browsing starts in the current file's folder with its name preselected. With an empty box,
    // the request keeps its default folder.
    const QString current = settings().labelFile;
    if (!current.isEmpty()) {
        const QFileInfo info(current);
        request.folder = info.absolutePath();
        request.fileName = info.fileName();
    }
    const QString chosen = AskOpenFile(request, this);
    // An empty result, such as a cancelled dialog, leaves the box unchanged.
    if (!chosen.isEmpty())
        fileBox->setText(QDir::toNativeSeparators(chosen));
}

void Tfrm_DymoUgyf::print()
{
    const DymoSettings chosen = settings();
    if (chosen.printer.isEmpty()) {
        ShowError(QStringLiteral("Válassz nyomtatót!"), this);
        printerBox->setFocus();
        return;
    }
    // A missing path, or one naming a folder, is refused here, before PrintDymoLabel writes the
    // batch file or starts anything.
    if (chosen.labelFile.isEmpty() || !QFileInfo(chosen.labelFile).isFile()) {
        ShowError(QStringLiteral("Válassz címke file-t!"), this);
        fileBox->setFocus();
        return;
    }
    // the dialog stays open on a failure, so the user can choose another printer or file
    try {
        PrintDymoLabel(chosen.printer, chosen.labelFile, m_address);
    } catch (const Error& e) {
        ShowError(e.message(), this);
        return;
    }
    accept();
}

void ShowDymoDialog(Database& db, int memberKey)
{
    // For a key with no member, the address is four empty texts and the dialog still opens.
    const DymoAddress address = ReadDymoAddress(db, memberKey);
    DymoSettings chosen = ReadDymoSettings();
    RunModal<Tfrm_DymoUgyf>(
        [&chosen](Tfrm_DymoUgyf& w) {
            w.setSettings(chosen);
            // taken however the dialog closes, also after "Mégsem"
            QObject::connect(&w, &QDialog::finished, &w, [&chosen, &w] { chosen = w.settings(); });
        },
        [](Tfrm_DymoUgyf&) {}, address, SystemPrinters());
    // The settings are written after the dialog is gone, with whatever the finished handler
    // stored, including edits made before "Mégsem". Without a finished signal, the values read on
    // entry are written back.
    WriteDymoSettings(chosen);
}

} // namespace zv
