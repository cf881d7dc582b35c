#include "fees/feecommands.h"

#include "app/appcontext.h"
#include "app/error.h"
#include "app/inputdialogs.h"
#include "app/messageboxes.h"
#include "data/table.h"
#include "fees/feeassignments.h"
#include "fees/feegeneration.h"
#include "fees/payments.h"
#include "members/mainwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>

namespace zv {

namespace {

// The main window's progress bar, repainted a few times a second rather than at every row.
class ProgressBarReport : public FeeGenerationProgress {
public:
    explicit ProgressBarReport(QProgressBar& bar) : m_bar(bar) {}

    void begin(int rows) override
    {
        m_bar.setMaximum(std::max(rows, 1));
        m_bar.setValue(0);
        m_bar.show();
        repaint();
    }
    void advance(int visited) override
    {
        if (m_shown.elapsed() >= kRepaintMs) {
            m_bar.setValue(std::min(visited, m_bar.maximum()));
            repaint();
        }
    }
    void end() override
    {
        m_bar.hide();
        m_bar.setValue(0);
    }

private:
    static constexpr qint64 kRepaintMs = 100;

    void repaint()
    {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_shown.start();
    }

    QProgressBar& m_bar;
    QElapsedTimer m_shown;
};

// The member the commands work on: the member list's current row.
bool currentMember(Tfrm_Main& main, int& key)
{
    Table& members = main.Tbl();
    if (!members.isActive() || members.recNo() == 0) {
        ShowError(QStringLiteral("Nincs kiválasztott tag."), &main);
        return false;
    }
    key = main.currentMemberKey();
    return true;
}

} // namespace

void RunFeeGeneration(Tfrm_Main& main)
{
    QString month = today().toString(QStringLiteral("yyyyMM"));
    if (!AskText(QStringLiteral("Tagdíj generálás"), QStringLiteral("Add meg az időszakot \"ééééhh\" formában"),
                 month, QChar(), false))
        return;
    ProgressBarReport progress(main.progressBar());
    const FeeGenerationResult result = GenerateFees(main.database(), month, progress);
    const QString message = FeeGenerationMessage(main.database(), month, result);
    if (!message.isEmpty())
        ShowError(message, &main);
}

void InstallFeeCommands(Tfrm_Main& main)
{
    main.enableAction(QStringLiteral("aTagsagidij"), [&main] {
        int key = 0;
        if (!currentMember(main, key))
            return;
        try {
            ShowMemberFees(main.database(), key);
        } catch (const Error& e) {
            ShowError(e.message(), &main);
        }
    });
    main.enableAction(QStringLiteral("aGeneral"), [&main] {
        try {
            RunFeeGeneration(main);
        } catch (const Error& e) {
            ShowError(e.message(), &main);
        }
    });
    main.enableAction(QStringLiteral("aTagdijFizet"), [&main] {
        int key = 0;
        if (!currentMember(main, key))
            return;
        Table& members = main.Tbl();
        try {
            ShowPayments(main.database(), key, members.fieldByName(QStringLiteral("Ugyfel_nev")).asString(),
                         members.fieldByName(QStringLiteral("Sorszam")).value());
        } catch (const Error& e) {
            ShowError(e.message(), &main);
        }
    });
}

} // namespace zv
