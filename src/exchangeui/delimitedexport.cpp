// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangeui/delimitedexport.h"

#include "exchange/delimited.h"
#include "exchange/worksheet.h"
#include "exchangeui/exchangeparts.h"

#include "base/error.h"
#include "base/paths.h"
#include "store/dataset.h"
#include "ui/duringrun.h"
#include "ui/filedialogs.h"
#include "ui/messageboxes.h"
#include "ui/windowprogress.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv {

namespace {

// The order must match the delimiter radio buttons: options() uses the checked id as the index, so
// id 1 gives a tab and id 3 a pipe.
const QChar kDelimiters[] = {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(','), QLatin1Char('|')};
// Indexed by the marker button id; the third choice (id 2) maps to a null QChar, which is how
// "none" is handed to DelimitedOptions.
const QChar kMarkers[] = {QLatin1Char('"'), QLatin1Char('\''), QChar()};

// Builds a titled box with one radio button per item, stacked vertically. Through `group` it hands
// back a button group whose ids are the item indexes, from 0 to items.size() - 1, which is what
// options() indexes the tables with. `checked` must be an index into items, because its button is
// used without a null check.
QGroupBox* radioGroup(QWidget* parent, const char* objectName, const QString& title, const QStringList& items,
                      int checked, QButtonGroup*& group)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(objectName));
    auto* column = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        // Object names are numbered from 1: item 0 of "RadioGroup1" becomes "RadioGroup1_1".
        radio->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(objectName)).arg(i + 1));
        group->addButton(radio, i);
        column->addWidget(radio);
    }
    group->button(checked)->setChecked(true);
    return box;
}

} // namespace

Tfrm_Hatarolt::Tfrm_Hatarolt(DataSet& dataSet, const QStringList& fieldNames, QWidget* parent)
    : Dialog(QStringLiteral("frm_Hatarolt"), Place::Position, parent), m_dataSet(dataSet)
{
    setWindowTitle(QStringLiteral("Határolt szöveg export"));

    fieldList = new QListWidget(this);
    fieldList->setObjectName(QStringLiteral("CheckListBox1"));
    // With no names given, every field index is taken. With names, the list starts empty and is
    // filled below in the order the names were given.
    m_fields = fieldNames.isEmpty() ? AllFieldIndexes(dataSet) : QList<int>();
    for (const QString& name : fieldNames)
        m_fields << dataSet.fieldByName(name).index();
    // List line i shows field m_fields[i], and every line starts checked; checkedFields() relies
    // on this parallel order.
    for (const int field : m_fields) {
        auto* item = new QListWidgetItem(dataSet.field(field).name(), fieldList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    checkAllButton = NewPushButton(this, "Button4", QStringLiteral("összes"));
    checkNoneButton = NewPushButton(this, "Button5", QStringLiteral("egyik sem"));
    connect(checkAllButton, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(checkNoneButton, &QPushButton::clicked, this, [this] { setAllChecked(false); });

    // The delimiter starts on id 0 (semicolon) and the marker on id 2 (none).
    auto* delimiters = radioGroup(this, "RadioGroup1", QStringLiteral("Határoló karakter"),
                                  {QStringLiteral("Pontosvessző (;)"), QStringLiteral("Tabulátor"),
                                   QStringLiteral("Vessző (,)"), QStringLiteral("Cső (|)")},
                                  0, delimiterGroup);
    auto* markers = radioGroup(
        this, "RadioGroup2", QStringLiteral("Szövegjelölő"),
        {QStringLiteral("Idézőjel (\")"), QStringLiteral("Aposztróf (')"), QStringLiteral("Semmi")}, 2, markerGroup);

    const auto checkBox = [this](const char* objectName, const QString& caption) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(QLatin1String(objectName));
        return box;
    };
    joinLinesBox = checkBox("CheckBox1",
                            QStringLiteral("Többsoros mezőket is kiírja (egy sorba cső karakter választással)"));
    fieldNamesBox = checkBox("CheckBox2",
                             QStringLiteral("Eredeti mezőneveket használja (nem a megjelenített neveket)"));
    noHeaderBox = checkBox("CheckBox3", QStringLiteral("Fejléc nem kell (az első sorban)"));
    openAfterBox = checkBox("CheckBox4", QStringLiteral("Export után megnyitás"));

    auto* fileLabel = new QLabel(QStringLiteral("Filenév"), this);
    fileLabel->setObjectName(QStringLiteral("Label1"));
    fileBox = new QLineEdit(this);
    fileBox->setObjectName(QStringLiteral("Edit1"));
    fileLabel->setBuddy(fileBox);
    browseButton = new QToolButton(this);
    browseButton->setObjectName(QStringLiteral("SpeedButton1"));
    browseButton->setIcon(
        QIcon::fromTheme(QStringLiteral("document-save-as"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
    browseButton->setToolTip(QStringLiteral("Mentés helye"));
    connect(browseButton, &QToolButton::clicked, this, [this] { browse(); });

    exportButton = NewPushButton(this, "Button1", QStringLiteral("Export indítás"));
    exportButton->setDefault(true);
    stopButton = NewPushButton(this, "Button3", QStringLiteral("Megállít"));
    stopButton->setEnabled(false);
    closeButton = NewPushButton(this, "Button2", QStringLiteral("Bezár"));
    connect(exportButton, &QPushButton::clicked, this, &Tfrm_Hatarolt::startExport);
    // Stop only asks the current run to stop. m_run is non-null only while one of the export
    // methods is inside its run block, so a click at any other time does nothing.
    connect(stopButton, &QPushButton::clicked, this, [this] {
        if (m_run)
            m_run->requestStop();
    });
    // Close goes through the overridden reject(), so a running export is asked to stop instead of
    // the dialog closing under it.
    connect(closeButton, &QPushButton::clicked, this, &Tfrm_Hatarolt::reject);

    progressBar = NewProgressBar(this);

    auto* left = new QVBoxLayout;
    left->addWidget(fieldList, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(checkAllButton);
    listButtons->addWidget(checkNoneButton);
    left->addLayout(listButtons);

    auto* groups = new QHBoxLayout;
    groups->addWidget(delimiters);
    groups->addWidget(markers);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileBox, 1);
    fileRow->addWidget(browseButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(stopButton);
    buttons->addWidget(closeButton);

    auto* right = new QVBoxLayout;
    right->addLayout(groups);
    for (QCheckBox* box : {joinLinesBox, fieldNamesBox, noHeaderBox, openAfterBox})
        right->addWidget(box);
    right->addSpacing(8);
    right->addWidget(fileLabel);
    right->addLayout(fileRow);
    right->addStretch();
    right->addLayout(buttons);

    auto* body = new QHBoxLayout;
    body->addLayout(left);
    // The stretch factor 1 gives any extra width to the options column rather than to the field
    // list.
    body->addLayout(right, 1);
    auto* page = new QVBoxLayout(this);
    page->addLayout(body, 1);
    page->addWidget(progressBar);
    resize(640, 360);

    // Fills the box with the default name at once; ShowDelimitedExport replaces it with the
    // caller's proposal before the dialog is shown.
    setProposedFileName(QString());
}

Tfrm_Hatarolt::~Tfrm_Hatarolt() = default;

void Tfrm_Hatarolt::setProposedFileName(const QString& fileName)
{
    // An empty name falls back to "File001.csv". The box shows native separators, so its readers
    // convert back with fromNativeSeparators before using the path.
    const QString name = fileName.isEmpty() ? QStringLiteral("File001.csv") : fileName;
    fileBox->setText(QDir::toNativeSeparators(ExportPath(name)));
}

DelimitedOptions Tfrm_Hatarolt::options() const
{
    DelimitedOptions o;
    // checkedId() is -1 when no button is checked. qBound maps that to 0, so the fallback is a
    // semicolon delimiter and a double-quote marker.
    o.delimiter = kDelimiters[qBound(0, delimiterGroup->checkedId(), 3)];
    o.marker = kMarkers[qBound(0, markerGroup->checkedId(), 2)];
    o.joinMultiLine = joinLinesBox->isChecked();
    o.useFieldNames = fieldNamesBox->isChecked();
    o.noHeader = noHeaderBox->isChecked();
    return o;
}

// Returns the field indexes of the checked lines in list order. With every line unchecked it
// returns an empty list, which is passed on to the writer as it is.
QList<int> Tfrm_Hatarolt::checkedFields() const
{
    QList<int> fields;
    for (int i = 0; i < fieldList->count(); ++i) {
        if (fieldList->item(i)->checkState() == Qt::Checked)
            fields << m_fields[i];
    }
    return fields;
}

void Tfrm_Hatarolt::setAllChecked(bool checked)
{
    for (int i = 0; i < fieldList->count(); ++i)
        fieldList->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Returns false when the dialog is cancelled, so startExport can give up. The current folder and
// name are preset only when the box holds text. The overwrite question is turned off in the
// request.
bool Tfrm_Hatarolt::browse()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Mentés");
    request.filters = {QStringLiteral("CSV állományok (*.csv)"), QStringLiteral("Text állományok (*.txt)"),
                       QStringLiteral("Excel munkalap (*.xls)"), QStringLiteral("Excel munkafüzet (*.xlsx)"),
                       QStringLiteral("Minden állomány (*)")};
    request.defaultSuffix = QStringLiteral("csv");
    const QFileInfo current(ExportPath(fileBox->text().trimmed()));
    if (!fileBox->text().trimmed().isEmpty()) {
        request.folder = current.absolutePath();
        request.fileName = current.fileName();
    }
    request.confirmOverwrite = false;
    const QString chosen = AskSaveFile(request, this);
    if (chosen.isEmpty())
        return false;
    fileBox->setText(QDir::toNativeSeparators(chosen));
    return true;
}

// The isRunning() check keeps a second click from starting a nested export while a run is
// processing events. An empty box first opens the save dialog, and cancelling that ends the call.
// The suffix picks the writer: "Tagok.XLSX" goes to exportWorksheet, while "Tagok.csv" or "Tagok"
// goes to exportDelimited.
void Tfrm_Hatarolt::startExport()
{
    if (isRunning())
        return;
    if (fileBox->text().trimmed().isEmpty() && !browse())
        return;
    const QString path = ExportPath(QDir::fromNativeSeparators(fileBox->text().trimmed()));
    if (WorksheetKindOf(path) != WorksheetKind::None)
        exportWorksheet(path);
    else
        exportDelimited(path);
}

// Options and fields are read before the run starts. m_closeAfterRun is cleared so that only a
// close request made during this run closes the dialog. The inner block ends the progress, the
// button states and the data set's control lock before any message box appears.
void Tfrm_Hatarolt::exportDelimited(const QString& path)
{
    const DelimitedOptions opts = options();
    const QList<int> fields = checkedFields();
    m_closeAfterRun = false;
    bool written = false;
    QString message;
    {
        const ControlsDuringRun during({exportButton}, {stopButton});
        // The scope guard is declared after ControlsDuringRun, so it re-enables the data set's
        // controls first, on every way out of the block, including a thrown Error.
        m_dataSet.disableControls();
        const auto controlsBack = qScopeGuard([this] { m_dataSet.enableControls(); });
        try {
            WindowProgress run(progressBar, WindowProgress::Input::Processed);
            // m_run points at the live progress only for this block and goes back to null even on
            // a throw. isRunning(), the stop button and reject() depend on this.
            const QScopedValueRollback<WindowProgress*> running(m_run, &run);
            const ExportResult result = WriteDelimited(m_dataSet, fields, opts, path, run.progress());
            // written becomes true only once WriteDelimited has returned. The cursor move below
            // then works like this: with 10 rows, a stop after 4 rows gives moveTo(4), and a whole
            // run giving 10 gives qMin(10, 9) = 9. An empty data set is not moved.
            written = true;
            // the data set stands where the run ended: on its last row after a whole run
            if (const int rows = m_dataSet.recordCount(); rows > 0)
                m_dataSet.moveTo(qMin(result.rows, rows - 1));
            const QString shown = QDir::toNativeSeparators(path);
            // A stopped run still counts as written. It gets the information box with the number
            // of rows written besides the header, and finishRun may still open the file.
            message = result.stopped
                          ? QStringLiteral("Az export megállítva: a(z) %1 file a fejlécen kívül %2 sort tartalmaz.")
                                .arg(shown)
                                .arg(result.rows)
                          : shown + QStringLiteral(" file kész.");
        } catch (const Error& e) {
            // Only zv::Error is caught here; any other exception leaves the method, and the scope
            // objects above have already been undone.
            message = QStringLiteral("Hiba: ") + e.message();
        }
    }
    if (written)
        ShowInfo(message, this);
    else
        ShowError(message, this);
    // Runs after the message box has been dismissed, so a close requested during the run takes
    // effect only then.
    finishRun(written, path);
}

// Unlike the delimited run, this one does not lock the data set's controls and passes only the
// export button to ControlsDuringRun. Closing the dialog still reaches the run through m_run. The
// returned ExportResult is not examined, and success shows no message.
void Tfrm_Hatarolt::exportWorksheet(const QString& path)
{
    const QList<int> fields = checkedFields();
    m_closeAfterRun = false;
    bool written = false;
    {
        const ControlsDuringRun during({exportButton});
        try {
            WindowProgress run(progressBar, WindowProgress::Input::Processed);
            const QScopedValueRollback<WindowProgress*> running(m_run, &run);
            WriteWorksheet(m_dataSet, fields, path, run.progress());
            written = true;
        } catch (const Error& e) {
            // Shown after the progress object is gone but while the button states of the run are
            // still held.
            ShowError(e.message(), this);
        }
    }
    finishRun(written, path);
}

// A close requested during the run wins: the flag is cleared and the base reject() is called
// directly, since the override would find m_run null anyway. Otherwise the file is opened and the
// dialog accepted only if it was written and the box is checked. In every other case the dialog
// stays open for another export.
void Tfrm_Hatarolt::finishRun(bool written, const QString& path)
{
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        Dialog::reject();
    } else if (written && openAfterBox->isChecked()) {
        StartDocument(path);
        accept();
    }
}

// While a run is active, returning here keeps the dialog open; finishRun closes it when the export
// method ends.
void Tfrm_Hatarolt::reject()
{
    // Closing while an export runs stops it first; the dialog closes once the file is written.
    if (m_run) {
        m_run->requestStop();
        m_closeAfterRun = true;
        return;
    }
    Dialog::reject();
}

// The first lambda sets the proposed name before the dialog is shown, and the second does nothing.
// An empty fileName turns into "File001.csv" through setProposedFileName.
void ShowDelimitedExport(DataSet& dataSet, const QString& fileName, const QStringList& fieldNames)
{
    RunModal<Tfrm_Hatarolt>([&fileName](Tfrm_Hatarolt& dialog) { dialog.setProposedFileName(fileName); },
                            [](Tfrm_Hatarolt&) {}, dataSet, fieldNames);
}

} // namespace zv
