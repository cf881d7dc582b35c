// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangeui/htmlexport.h"

#include "exchange/htmlpage.h"
#include "exchange/programstart.h"
#include "exchangeui/exchangeparts.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "base/paths.h"
#include "base/textutil.h"
#include "store/dataset.h"
#include "ui/datagrid.h"
#include "ui/filedialogs.h"
#include "ui/messageboxes.h"
#include "ui/windowprogress.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv {

namespace {

// Passed as both of the first two arguments of StartMail.
const QString kMailText = QStringLiteral("Html küldés");

} // namespace

// The Html folder from the settings wins when it is set; otherwise the documents folder is used.
// For example, with an empty setting the title "Tagsági lista" gives the documents folder plus
// SafeFileName("Tagsági lista") and ".htm", in native separators.
QString ProposedHtmlPath(const QString& title)
{
    const QString folder = app().Beall.Html.isEmpty() ? DocumentsFolder() : app().Beall.Html;
    return QDir::toNativeSeparators(QDir(folder).filePath(SafeFileName(title) + QStringLiteral(".htm")));
}

Tfrm_Grid2Html::Tfrm_Grid2Html(DataGrid& grid, const QString& title, const QString& subtitle, QWidget* parent)
    : Dialog(QStringLiteral("frm_Grid2Html"), Place::Position, parent), m_grid(grid), m_title(title),
      m_subtitle(subtitle)
{
    setWindowTitle(QStringLiteral("HTML export"));
    auto* label = new QLabel(QStringLiteral("Mentés helye"), this);
    label->setObjectName(QStringLiteral("Label1"));
    fileBox = new QLineEdit(this);
    fileBox->setObjectName(QStringLiteral("Edit1"));
    fileBox->setMinimumWidth(380);
    label->setBuddy(fileBox);
    browseButton = new QToolButton(this);
    browseButton->setObjectName(QStringLiteral("BitBtn1"));
    browseButton->setIcon(
        QIcon::fromTheme(QStringLiteral("document-save-as"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
    connect(browseButton, &QToolButton::clicked, this, &Tfrm_Grid2Html::browse);
    openAfterBox = new QCheckBox(QStringLiteral("Mentés után megnyitás"), this);
    openAfterBox->setObjectName(QStringLiteral("CheckBox1"));
    // Starts checked, so OK opens the written page unless the user unticks it or uses E-Mail,
    // which unticks it.
    openAfterBox->setChecked(true);

    okButton = NewPushButton(this, "Button1", QStringLiteral("OK"));
    okButton->setDefault(true);
    mailButton = NewPushButton(this, "Button3", QStringLiteral("E-Mail"));
    cancelButton = NewPushButton(this, "Button2", QStringLiteral("Mégsem"));
    connect(okButton, &QPushButton::clicked, this, &Tfrm_Grid2Html::confirm);
    connect(mailButton, &QPushButton::clicked, this, &Tfrm_Grid2Html::mail);
    connect(cancelButton, &QPushButton::clicked, this, &Tfrm_Grid2Html::reject);
    progressBar = NewProgressBar(this);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileBox, 1);
    fileRow->addWidget(browseButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(NewDialogPicture(this, QStringLiteral("text-html"), QStyle::SP_FileLinkIcon));
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(mailButton);
    buttons->addWidget(cancelButton);
    auto* page = new QVBoxLayout(this);
    page->addWidget(label);
    page->addLayout(fileRow);
    page->addWidget(openAfterBox);
    page->addStretch();
    page->addLayout(buttons);
    page->addWidget(progressBar);

    fileBox->setText(ProposedHtmlPath(title));
}

// Walks the header in visual order, so the page's columns come left to right as the grid shows
// them; logicalIndex maps each position back to the model column. Hidden columns, and columns
// whose field the data set does not know, are skipped; with no data set the list of columns stays
// empty. Each column carries the field index, the header caption and the current pixel width.
HtmlPage Tfrm_Grid2Html::page() const
{
    HtmlPage p;
    p.title = m_title;
    p.subtitle = m_subtitle;
    p.listWidth = m_grid.width();
    const DataSet* ds = m_grid.dataSet();
    const QHeaderView* header = m_grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (m_grid.isColumnHidden(column) || !ds)
            continue;
        const Field* field = ds->findField(m_grid.columnField(column));
        if (!field)
            continue;
        p.columns.append({field->index(), m_grid.model()->headerData(column, Qt::Horizontal).toString(),
                          m_grid.columnWidth(column)});
    }
    return p;
}

// Trims the box text, turns native separators back into '/', and lets ExportPath resolve a name
// given without a folder.
QString Tfrm_Grid2Html::filePath() const
{
    return ExportPath(QDir::fromNativeSeparators(fileBox->text().trimmed()));
}

// Starts in the folder and with the name the box resolves to. Cancelling leaves the box unchanged.
void Tfrm_Grid2Html::browse()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Mentés");
    request.filters = {QStringLiteral("HTML dokumentum (*.htm *.html)")};
    request.defaultSuffix = QStringLiteral("htm");
    const QFileInfo current(filePath());
    request.folder = current.absolutePath();
    request.fileName = current.fileName();
    request.confirmOverwrite = false;
    const QString chosen = AskSaveFile(request, this);
    if (!chosen.isEmpty())
        fileBox->setText(QDir::toNativeSeparators(chosen));
}

// Refuses without a data set, and refuses while a write is already running. m_writing stays true
// for the rest of the call and is restored on every exit, including a throw; while it is true,
// reject() is ignored. Returns true only when WriteHtmlPage returned normally, and an Error is
// shown here.
bool Tfrm_Grid2Html::writePage()
{
    DataSet* ds = m_grid.dataSet();
    if (!ds || m_writing)
        return false;
    if (fileBox->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("Adja meg a mentés helyét!"), this);
        return false;
    }
    const QScopedValueRollback<bool> writing(m_writing, true);
    try {
        WindowProgress run(progressBar, WindowProgress::Input::Processed);
        WriteHtmlPage(*ds, page(), filePath(), run.progress());
        return true;
    } catch (const Error& e) {
        ShowError(e.message(), this);
    }
    return false;
}

// The page is opened and the dialog accepted only after a successful write; the folder is
// remembered by GridToHtml after this accept.
void Tfrm_Grid2Html::confirm()
{
    if (!writePage())
        return;
    if (openAfterBox->isChecked())
        StartDocument(filePath());
    accept();
}

void Tfrm_Grid2Html::mail()
{
    // Unticking first means a later OK will not also open the page in the browser; the dialog
    // stays open after mailing.
    openAfterBox->setChecked(false);
    if (writePage())
        StartMail(kMailText, kMailText, filePath());
}

// Closing is ignored while a page is being written.
void Tfrm_Grid2Html::reject()
{
    if (!m_writing)
        Dialog::reject();
}

// Nothing is done before the dialog is shown. After acceptance, the page's folder is stored as the
// Html setting, so the next ProposedHtmlPath proposes that folder.
void GridToHtml(DataGrid& grid, const QString& title, const QString& subtitle)
{
    RunModal<Tfrm_Grid2Html>(
        [](Tfrm_Grid2Html&) {},
        [](Tfrm_Grid2Html& dialog) { app().Beall.Html = QFileInfo(dialog.filePath()).absolutePath(); }, grid, title,
        subtitle);
}

} // namespace zv
