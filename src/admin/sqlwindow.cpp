// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqlwindow.h"

#include "exchangeui/delimitedexport.h"

#include "rights.h"

#include "base/appcontext.h"
#include "base/codepage.h"
#include "base/error.h"
#include "store/database.h"
#include "store/passwords.h"
#include "store/query.h"
#include "store/sqlsplit.h"
#include "store/statement.h"
#include "ui/datagrid.h"
#include "ui/filedialogs.h"
#include "ui/messageboxes.h"
#include "ui/windowactions.h"
#include "ui/windowparts.h"
#include "ui/windowprogress.h"
#include "ui/menustyle.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

#include <algorithm>
#include <optional>

namespace zv {

namespace {

// Prefix of every error message that reports a statement failure from the server.
const QString kSqlError = QStringLiteral("SQL hiba:\r\n");
// Width set on each result column after a query opens.
constexpr int kResultColumnWidth = 64;

// The statement's first word, upper-cased.
QString leadingWord(const QString& statement)
{
    // Takes letters, digits and underscores from the start. For example, "select count(*) from t"
    // stops at the space and gives "SELECT", and a text that starts with any other character gives
    // an empty word.
    const QString text = SkipLeadingComments(statement);
    qsizetype end = 0;
    while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_'))
        ++end;
    return text.left(end).toUpper();
}

// A single statement that gives rows: it is shown in the grid.
bool isQuery(const QString& statement)
{
    // A word at the start only, so a SELECT nested later in an UPDATE does not make that statement
    // a query.
    static const QStringList words = {QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("VALUES")};
    return words.contains(leadingWord(statement));
}

// The window runs a batch in one transaction of its own, to take it back when it would lock
// everybody out; a statement that ends or begins a transaction would slip past that.
bool controlsTransaction(const QString& statement)
{
    // Matched against the first word only. "COMMIT" inside a string later in the statement does
    // not count, but "END" or "START" as the first word always does.
    static const QStringList words = {QStringLiteral("BEGIN"),     QStringLiteral("START"),    QStringLiteral("COMMIT"),
                                      QStringLiteral("END"),       QStringLiteral("ROLLBACK"), QStringLiteral("ABORT"),
                                      QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE")};
    return words.contains(leadingWord(statement));
}

void setupEditor(QsciScintilla& editor)
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::Monospace);
    auto* lexer = new QsciLexerSQL(&editor);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    for (int style :
         {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentDoc, QsciLexerSQL::CommentLineHash})
        lexer->setColor(QColor(0, 128, 0), style);
    lexer->setColor(Qt::blue, QsciLexerSQL::Number);
    for (int style : {QsciLexerSQL::SingleQuotedString, QsciLexerSQL::DoubleQuotedString})
        lexer->setColor(Qt::red, style);
    lexer->setColor(QColor(0, 0, 128), QsciLexerSQL::Keyword);
    editor.setLexer(lexer);
    // Makes the editor hold its text as UTF-8, so letters outside ASCII survive.
    editor.setUtf8(true);
    editor.setMarginType(0, QsciScintilla::NumberMargin);
    editor.setMarginLineNumbers(0, true);
    editor.setMarginsFont(font);
    // The margin is made wide enough for four digits of line number.
    editor.setMarginWidth(0, QStringLiteral("0000"));
    editor.setCaretLineVisible(true);
    editor.setCaretLineBackgroundColor(QColor(225, 240, 255));
    editor.setSelectionBackgroundColor(QColor(192, 192, 192));
    editor.setSelectionForegroundColor(Qt::black);
}

} // namespace

// m_query is shared by the result grid and the Export action, so the export always writes the rows
// of the last opened query.
Tfrm_SQL::Tfrm_SQL(Database& db, QWidget* parent)
    : Dialog(QStringLiteral("frm_SQL"), Place::Bounds, parent), m_db(db), m_query(std::make_unique<Query>(db))
{
    m_query->setReading(Query::Reading::AsLookedAt);
    setWindowTitle(QStringLiteral("SQL lekérdezés"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(720, 520);

    MakeWindowActions(*this, {
                                 {&aUj,
                                  "aUj",
                                  QStringLiteral("Új SQL file"),
                                  QStringLiteral("Új SQL"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_N)},
                                  "document-new",
                                  QStyle::SP_FileIcon,
                                  [this] { editor->clear(); }},
                                 {&aMegnyit,
                                  "aMegnyit",
                                  QStringLiteral("Megnyit"),
                                  QStringLiteral("SQL megnyitása"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_O)},
                                  "document-open",
                                  QStyle::SP_DialogOpenButton,
                                  [this] { openFile(); }},
                                 {&aMent,
                                  "aMent",
                                  QStringLiteral("Mentés"),
                                  QStringLiteral("SQL mentése"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_S)},
                                  "document-save",
                                  QStyle::SP_DialogSaveButton,
                                  [this] { saveFile(); }},
                                 {&aExport,
                                  "aExport",
                                  QStringLiteral("Export"),
                                  QStringLiteral("Export"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_E)},
                                  "x-office-spreadsheet",
                                  QStyle::SP_FileDialogListView,
                                  [this] { ShowDelimitedExport(*m_query, QString()); }},
                                 {&aFuttat,
                                  "aFuttat",
                                  QStringLiteral("Futtat"),
                                  QStringLiteral("SQL lekérdezés"),
                                  {Qt::Key_F5},
                                  "system-run",
                                  QStyle::SP_MediaPlay,
                                  [this] { run(); }},
                                 CloseAction(aBezar, [this] { reject(); }, QStringLiteral("Bezár"), {}),
                             });
    // Export stays off until a query has opened, and closeQuery turns it off again.
    aExport->setEnabled(false);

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
    // The bar is shown only while a batch runs, or after a failed batch to show how far it got.
    progressBar->hide();
    column->addWidget(progressBar);
    HookOwnerDrawMenus(*this);
}

Tfrm_SQL::~Tfrm_SQL() = default;

void Tfrm_SQL::showEvent(QShowEvent* event)
{
    // Non-spontaneous show events come from the program showing the window, not from the window
    // system restoring it, so only the first opening moves the focus to the editor.
    if (!event->spontaneous())
        editor->setFocus();
    Dialog::showEvent(event);
}

void Tfrm_SQL::done(int result)
{
    // The open query is closed on every way out, OK or Cancel, before the dialog finishes.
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
    // The previous result is closed first, so a failing run never leaves an old result open for
    // export.
    closeQuery();
    const QString text = editor->hasSelectedText() ? editor->selectedText() : editor->text();
    // SplitSqlStatements yields the statements ended by ";" and the text after the last one. For
    // example, "select 1" and "select 1;" both run as a query, while "select 1; select 2" runs as
    // a batch in which only "select 1" is executed.
    const SqlStatements statements = SplitSqlStatements(text);
    // a query alone runs with or without its ";": it changes nothing
    if (statements.ended.isEmpty() && isQuery(statements.unfinished))
        runQuery(statements.unfinished);
    else if (statements.ended.size() == 1 && statements.unfinished.isEmpty() && isQuery(statements.ended.first()))
        runQuery(statements.ended.first());
    else
        runBatch(statements);
}

// Texts sort and compare as everywhere in the program: each ORDER BY term and each quoted text
// compared by order ("nev < 'B'") without a collation of its own gets the program's, and the
// argument of MIN and MAX its exact form. The server refuses a collation on a number or a date,
// and reads "ORDER BY 2 COLLATE ..." as a constant: there only the places it takes as text get
// it, and a column number's column in the select list gets it instead. Where the query's own
// ORDER BY still cannot be collated (it may name only result columns after DISTINCT or UNION,
// or "*" leaves no column to collate), the query is ordered from outside by its result columns,
// so its rows stay merged and grouped exactly as written.
QString Tfrm_SQL::orderedAsTheProgram(const QString& query)
{
    const UncollectedStatements probes; // some are meant to be refused
    const QList<CollationPlace> orderTerms = UncollatedOrderTerms(query);
    QList<CollationPlace> places = orderTerms + UncollatedTextComparisons(query) + UncollatedMinMaxArguments(query);
    // Without a server every place is collated directly, with no probing.
    if (!m_db.isServer() || places.isEmpty())
        return WithHungarianCollation(query, places);
    // An ORDER BY column number whose select item end is known is moved onto that item, so the
    // collation goes on the select item instead of the number.
    for (CollationPlace& p : places) {
        if (p.columnNumber && p.selectItemEnd >= 0)
            p = {p.selectItemEnd, false};
    }
    // Column numbers that could not be moved to a select item are dropped.
    places.removeIf([](const CollationPlace& p) { return p.columnNumber; });
    const QList<CollationPlace> taken = placesTheServerTakes(query, places);
    const OrderClause outermost = OutermostOrderBy(query);
    const auto isTaken = [&taken](qsizetype end) {
        return std::any_of(taken.begin(), taken.end(), [end](const CollationPlace& p) { return p.end == end; });
    };
    // True when some order term of the outermost ORDER BY could not be collated in place, either
    // itself or through its select item. Only then is the query wrapped and ordered from outside.
    const bool outermostLeftAsItIs = std::any_of(orderTerms.begin(), orderTerms.end(), [&](const CollationPlace& p) {
        const bool outer = p.end >= outermost.start && p.end <= outermost.end;
        return outer && !isTaken(p.columnNumber ? p.selectItemEnd : p.end);
    });
    if (!outermostLeftAsItIs)
        return WithHungarianCollation(query, taken);
    QList<CollationPlace> inner = taken;
    // Only the places before the outermost ORDER BY stay, because the outer ordering replaces that
    // clause.
    inner.removeIf([&outermost](const CollationPlace& p) { return p.end >= outermost.start; });
    const QString collated = WithHungarianCollation(query, inner);
    const OrderClause order = OutermostOrderBy(collated);
    QStringList columns;
    try {
        // The statement is prepared but not stepped, only to read the names of its result columns;
        // text the server refuses falls back to the collations it accepted.
        Statement described(m_db.handle(), collated.left(order.start));
        for (int c = 0; c < described.columnCount(); ++c)
            columns << described.columnName(c);
    } catch (const Error&) {
        return WithHungarianCollation(query, taken);
    }
    // With no outer ordering, or one the server takes nowhere, the query keeps the collations
    // found for it alone.
    const std::optional<ResultColumnOrder> ordered = OrderedByResultColumns(collated, order, columns);
    const QList<CollationPlace> outer = ordered ? placesTheServerTakes(ordered->sql, ordered->places)
                                                : QList<CollationPlace>();
    if (outer.isEmpty())
        return WithHungarianCollation(query, taken);
    return WithHungarianCollation(ordered->sql, outer);
}

// The places where the server takes a collation: all of them when it takes them together,
// otherwise each one it takes alone. Tried on the query with no row read.
QList<CollationPlace> Tfrm_SQL::placesTheServerTakes(const QString& query, const QList<CollationPlace>& places)
{
    // The probe wraps the query as a subquery, so leading comments and a trailing ";" would break
    // it.
    QString probed = SkipLeadingComments(query).trimmed();
    if (probed.endsWith(u';'))
        probed.chop(1);
    const auto accepted = [this, &probed](const QList<CollationPlace>& some) {
        try {
            // LIMIT 0 means no row is read. A refusal raises zv::Error, which counts as not
            // accepted.
            m_db.scalar(
                QStringLiteral("SELECT 1 FROM (%1\n) AS zv_probe LIMIT 0").arg(WithHungarianCollation(probed, some)));
            return true;
        } catch (const Error&) {
            return false;
        }
    };
    // the positions of the places in the probed text
    const qsizetype shift = query.indexOf(probed);
    QList<CollationPlace> inProbe;
    for (const CollationPlace& p : places)
        inProbe.append({p.end - shift, false, -1, p.exact});
    // One probe when all the places are accepted together, otherwise one more probe for each
    // place, so at most n+1 probes.
    if (accepted(inProbe))
        return places;
    QList<CollationPlace> taken;
    for (qsizetype i = 0; i < places.size(); ++i) {
        if (accepted({inProbe[i]}))
            taken << places[i];
    }
    return taken;
}

void Tfrm_SQL::runQuery(const QString& sql)
{
    // The grid shows the query rewritten with the program's collation, not the text as typed.
    m_query->setSql(orderedAsTheProgram(sql));
    try {
        m_query->open();
    } catch (const Error& e) {
        // On failure Export stays disabled and the SQL page stays in front.
        ShowError(kSqlError + e.message(), this);
        return;
    }
    aExport->setEnabled(true);
    pages->setCurrentWidget(grid);
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        grid->setColumnWidth(c, kResultColumnWidth);
}

// Only statements ended by ";" run: a statement still being typed must not change the data.
void Tfrm_SQL::runBatch(const SqlStatements& statements)
{
    const UncollectedStatements usersText;
    // Only an empty text stops here. An unfinished non-query alone runs zero statements and then
    // reports that the text after the last semicolon did not run.
    if (statements.ended.isEmpty() && statements.unfinished.isEmpty()) {
        ShowInfo(QStringLiteral("Nincs futtatható SQL utasítás."), this);
        return;
    }
    progressBar->setRange(0, int(statements.ended.size()));
    progressBar->setValue(0);
    progressBar->show();
    // The outer transaction holds the whole batch, so the lock-out check below can still take
    // everything back after each statement's own transaction has committed.
    Database::WriteTransaction batch(m_db);
    QString failure;
    // Passing a null window to WindowProgress lets the interface keep processing input between
    // statements.
    WindowProgress responsive(nullptr, WindowProgress::Input::Processed);
    for (const QString& statement : statements.ended) {
        responsive.keepResponsive(true);
        // Stops before running such a statement, and the statements before it stay in the batch.
        if (controlsTransaction(statement)) {
            failure = kSqlError
                      + QStringLiteral("Tranzakciót kezdő vagy lezáró utasítás itt nem futtatható: "
                                       "az SQL ablak egy tranzakcióban futtatja az utasításokat.");
            break;
        }
        try {
            // a failing statement takes back only itself; the ones before it stay done
            Database::WriteTransaction one(m_db);
            m_db.exec(statement);
            one.commit();
        } catch (const Error& e) {
            failure = kSqlError + e.message();
            break;
        }
        progressBar->setValue(progressBar->value() + 1);
    }
    // Checked even after a failed statement. Returning without commit leaves the batch to be taken
    // back when it goes out of scope.
    if (LoginLocksEveryoneOut(m_db)) {
        ShowError(QStringLiteral("Az SQL futtatás visszavonva: utána a belépés be lett volna kapcsolva jelszóval "
                                 "rendelkező rendszergazda nélkül, és senki sem léphetett volna be."),
                  this);
        progressBar->hide();
        return; // the batch is rolled back
    }
    // Committed even when a statement failed, so the statements that ran before the failure are
    // kept.
    batch.commit();
    if (!failure.isEmpty()) {
        ShowError(failure, this);
        return; // the bar stays, showing how far it got
    }
    QString result = QStringLiteral("SQL futtatás kész.");
    if (!statements.unfinished.isEmpty())
        result += QStringLiteral("\r\nAz utolsó pontosvessző utáni szöveg nem futott le.");
    ShowInfo(result, this);
    progressBar->hide();
}

QString Tfrm_SQL::sqlFolder() const
{
    // the program does not make the folder; a dialog started in a missing one would offer its
    // name as the file's
    const QString folder = QDir(app().UserFolder).filePath(QStringLiteral("SQL"));
    // Falls back to UserFolder when it has no SQL subfolder.
    return QFileInfo(folder).isDir() ? folder : app().UserFolder;
}

void Tfrm_SQL::openFile()
{
    const QString path = AskOpenFile({QStringLiteral("SQL megnyitás"),
                                      {QStringLiteral("SQL állományok (*.sql)")},
                                      QStringLiteral("sql"),
                                      sqlFolder(),
                                      {}},
                                     this);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("A fájl nem olvasható: %1").arg(QDir::toNativeSeparators(path)));
    // Files are read as code page 1250, and CRLF becomes LF in the editor.
    editor->setText(FromCp1250(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Remembered so that the save dialog offers the same file.
    m_fileName = path;
}

void Tfrm_SQL::saveFile()
{
    const QString path = AskSaveFile({QStringLiteral("SQL mentése"),
                                      {QStringLiteral("SQL file-ok (*.sql)")},
                                      QStringLiteral("sql"),
                                      sqlFolder(),
                                      m_fileName},
                                     this);
    if (path.isEmpty())
        return;
    QString text = editor->text();
    // CRLF is first turned into LF, so line ends that are already CRLF do not become CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file
    // untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ToCp1250(text)) < 0 || !file.commit())
        throw Error(QStringLiteral("A fájl nem írható: %1").arg(QDir::toNativeSeparators(path)));
    m_fileName = path;
}

void ShowSqlWindow(Database& db)
{
    RequireAdministrator(db);
    // The window needs no values filled in or read back, so both callbacks are empty.
    RunModal<Tfrm_SQL>([](Tfrm_SQL&) {}, [](Tfrm_SQL&) {}, db);
}

} // namespace zv
