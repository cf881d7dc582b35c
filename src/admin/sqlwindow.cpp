#include "sqlwindow.h"

#include "exchangeui/delimitedexport.h"

#include "rights.h"

#include "base/appcontext.h"
#include "base/codepage.h"
#include "base/error.h"
#include "store/database.h"
#include "store/cursorquery.h"
#include "store/sqlsplit.h"
#include "ui/datagrid.h"
#include "ui/filedialogs.h"
#include "ui/messageboxes.h"
#include "ui/windowparts.h"
#include "ui/menustyle.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSaveFile>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

namespace zv {

namespace {

const QString kSqlError = QStringLiteral("SQL hiba:\r\n");
constexpr int kResultColumnWidth = 64;

// A single statement that gives rows: it is shown in the grid.
bool isQuery(const QString& statement)
{
    const QString text = SkipLeadingComments(statement);
    for (const char* word : {"SELECT", "WITH", "VALUES"}) {
        const QLatin1String w(word);
        if (text.startsWith(w, Qt::CaseInsensitive)
            && (text.size() == w.size() || !(text[w.size()].isLetterOrNumber() || text[w.size()] == u'_')))
            return true;
    }
    return false;
}

void setupEditor(QsciScintilla& editor)
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::Monospace);
    auto* lexer = new QsciLexerSQL(&editor);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    for (int style : {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentDoc,
                      QsciLexerSQL::CommentLineHash})
        lexer->setColor(QColor(0, 128, 0), style);
    lexer->setColor(Qt::blue, QsciLexerSQL::Number);
    for (int style : {QsciLexerSQL::SingleQuotedString, QsciLexerSQL::DoubleQuotedString})
        lexer->setColor(Qt::red, style);
    lexer->setColor(QColor(0, 0, 128), QsciLexerSQL::Keyword);
    editor.setLexer(lexer);
    editor.setUtf8(true);
    editor.setMarginType(0, QsciScintilla::NumberMargin);
    editor.setMarginLineNumbers(0, true);
    editor.setMarginsFont(font);
    editor.setMarginWidth(0, QStringLiteral("0000"));
    editor.setCaretLineVisible(true);
    editor.setCaretLineBackgroundColor(QColor(225, 240, 255));
    editor.setSelectionBackgroundColor(QColor(192, 192, 192));
    editor.setSelectionForegroundColor(Qt::black);
}

} // namespace

Tfrm_SQL::Tfrm_SQL(Database& db, QWidget* parent)
    : Dialog(QStringLiteral("frm_SQL"), Place::Bounds, parent), m_db(db), m_query(std::make_unique<CursorQuery>(db))
{
    setWindowTitle(QStringLiteral("SQL lekérdezés"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(720, 520);

    aUj = NewWindowAction(*this, "aUj", QStringLiteral("Új SQL file"), QStringLiteral("Új SQL"),
                          {QKeySequence(Qt::CTRL | Qt::Key_N)}, "document-new", QStyle::SP_FileIcon);
    aMegnyit = NewWindowAction(*this, "aMegnyit", QStringLiteral("Megnyit"), QStringLiteral("SQL megnyitása"),
                               {QKeySequence(Qt::CTRL | Qt::Key_O)}, "document-open", QStyle::SP_DialogOpenButton);
    aMent = NewWindowAction(*this, "aMent", QStringLiteral("Mentés"), QStringLiteral("SQL mentése"),
                            {QKeySequence(Qt::CTRL | Qt::Key_S)}, "document-save", QStyle::SP_DialogSaveButton);
    aExport = NewWindowAction(*this, "aExport", QStringLiteral("Export"), QStringLiteral("Export"),
                              {QKeySequence(Qt::CTRL | Qt::Key_E)}, "x-office-spreadsheet",
                              QStyle::SP_FileDialogListView);
    aFuttat = NewWindowAction(*this, "aFuttat", QStringLiteral("Futtat"), QStringLiteral("SQL lekérdezés"),
                              {Qt::Key_F5}, "system-run", QStyle::SP_MediaPlay);
    aBezar = NewWindowAction(*this, "aBezar", QStringLiteral("Bezár"), QStringLiteral("Bezár"), {},
                             "window-close", QStyle::SP_DialogCloseButton);
    aExport->setEnabled(false);
    ConnectCommand(*aExport, *this, [this] { ShowDelimitedExport(*m_query, QString()); });
    ConnectCommand(*aUj, *this, [this] { editor->clear(); });
    ConnectCommand(*aMegnyit, *this, [this] { openFile(); });
    ConnectCommand(*aMent, *this, [this] { saveFile(); });
    ConnectCommand(*aFuttat, *this, [this] { run(); });
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    mainMenu = new QMenuBar(this);
    mainMenu->setObjectName(QStringLiteral("MainMenu1"));
    auto* fileMenu = mainMenu->addMenu(QStringLiteral("Fájl"));
    AddActionGroups(*fileMenu, {{aUj, aMegnyit, aMent}, {aExport}, {aBezar}});
    mainMenu->addMenu(QStringLiteral("SQL"))->addAction(aFuttat);
    column->setMenuBar(mainMenu);
    toolBar = NewCaptionToolBar(*this);
    AddActionGroups(*toolBar, {{aUj, aMegnyit, aMent, aExport, aFuttat, aBezar}});
    column->addWidget(toolBar);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    editor = new QsciScintilla(pages);
    editor->setObjectName(QStringLiteral("SynEdit1"));
    setupEditor(*editor);
    editor->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* separator = new QAction(editor);
    separator->setSeparator(true);
    editor->addActions({aFuttat, separator, aUj, aMegnyit, aMent});
    pages->addTab(editor, QStringLiteral("SQL"));
    grid = new DataGrid(pages);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataSet(m_query.get());
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addAction(aExport);
    pages->addTab(grid, QStringLiteral("Eredmény"));
    column->addWidget(pages, 1);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar->hide();
    column->addWidget(progressBar);
    HookOwnerDrawMenus(*this);
}

Tfrm_SQL::~Tfrm_SQL() = default;

void Tfrm_SQL::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        editor->setFocus();
    Dialog::showEvent(event);
}

void Tfrm_SQL::done(int result)
{
    closeQuery();
    Dialog::done(result);
}

void Tfrm_SQL::closeQuery()
{
    m_query->close();
    aExport->setEnabled(false);
}

void Tfrm_SQL::run()
{
    closeQuery();
    const QString text = editor->hasSelectedText() ? editor->selectedText() : editor->text();
    const QStringList statements = SplitSqlStatements(text);
    if (statements.size() == 1 && isQuery(statements.first()))
        runQuery(statements.first());
    else
        runBatch(statements);
}

void Tfrm_SQL::runQuery(const QString& sql)
{
    m_query->setSql(sql);
    try {
        m_query->open();
    } catch (const Error& e) {
        ShowError(kSqlError + e.message(), this);
        return;
    }
    aExport->setEnabled(true);
    pages->setCurrentWidget(grid);
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        grid->setColumnWidth(c, kResultColumnWidth);
}

void Tfrm_SQL::runBatch(const QStringList& statements)
{
    if (statements.isEmpty()) {
        ShowInfo(QStringLiteral("Nincs futtatható SQL utasítás."), this);
        return;
    }
    progressBar->setRange(0, int(statements.size()));
    progressBar->setValue(0);
    progressBar->show();
    for (const QString& statement : statements) {
        QApplication::processEvents();
        try {
            m_db.exec(statement);
        } catch (const Error& e) {
            ShowError(kSqlError + e.message(), this);
            return;  // the bar stays, showing how far it got
        }
        progressBar->setValue(progressBar->value() + 1);
    }
    ShowInfo(QStringLiteral("SQL futtatás kész."), this);
    progressBar->hide();
}

QString Tfrm_SQL::sqlFolder() const
{
    return QDir(app().UserFolder).filePath(QStringLiteral("SQL"));
}

void Tfrm_SQL::openFile()
{
    const QString path = AskOpenFile({QStringLiteral("SQL megnyitás"), {QStringLiteral("SQL állományok (*.sql)")},
                                      QStringLiteral("sql"), sqlFolder(), {}},
                                     this);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("A fájl nem olvasható: %1").arg(QDir::toNativeSeparators(path)));
    editor->setText(FromCp1250(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_fileName = path;
}

void Tfrm_SQL::saveFile()
{
    const QString path = AskSaveFile({QStringLiteral("SQL mentése"), {QStringLiteral("SQL file-ok (*.sql)")},
                                      QStringLiteral("sql"), sqlFolder(), m_fileName},
                                     this);
    if (path.isEmpty())
        return;
    QString text = editor->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ToCp1250(text)) < 0 || !file.commit())
        throw Error(QStringLiteral("A fájl nem írható: %1").arg(QDir::toNativeSeparators(path)));
    m_fileName = path;
}

void ShowSqlWindow(Database& db)
{
    RequireAdministrator(db);
    RunModal<Tfrm_SQL>([](Tfrm_SQL&) {}, [](Tfrm_SQL&) {}, db);
}

} // namespace zv
