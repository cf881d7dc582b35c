// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The free SQL window: type, open, save and run SQL against the open database, see a query's
// rows and export them.
#include "ui/dialog.h"

#include <memory>

class QAction;
class QMenuBar;
class QProgressBar;
class QTabWidget;
class QToolBar;
class QsciScintilla;

namespace zv {

class Database;
class DataGrid;
class Query;
struct CollationPlace;
struct SqlStatements;

class Tfrm_SQL : public Dialog {
    Q_OBJECT
public:
    explicit Tfrm_SQL(Database& db, QWidget* parent = nullptr);
    ~Tfrm_SQL() override;

    Query& query() const { return *m_query; }
    // The file last opened or saved here; empty at first.
    const QString& fileName() const { return m_fileName; }

    QMenuBar* mainMenu;        // MainMenu1
    QToolBar* toolBar;         // ToolBar1
    QTabWidget* pages;         // PageControl1: "SQL" and "Eredmény"
    QsciScintilla* editor;     // SynEdit1
    DataGrid* grid;            // DBGrid1, the result
    QProgressBar* progressBar; // ProgressBar1
    QAction* aUj;
    QAction* aMegnyit;
    QAction* aMent;
    QAction* aExport;
    QAction* aFuttat;
    QAction* aBezar;

    // "Futtat": the selection when there is one, otherwise the whole text.
    void run();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void runQuery(const QString& sql);
    QString orderedAsTheProgram(const QString& query);
    QList<CollationPlace> placesTheServerTakes(const QString& query, const QList<CollationPlace>& places);
    void runBatch(const SqlStatements& statements);
    void closeQuery();
    void openFile();
    void saveFile();
    // UserFolder/SQL, or UserFolder while there is no such folder.
    QString sqlFolder() const;

    Database& m_db;
    std::unique_ptr<Query> m_query;
    QString m_fileName;
};

void ShowSqlWindow(Database& db);

} // namespace zv
