#include "fees/feecommands.h"

#include "base/appcontext.h"
#include "ui/inputdialogs.h"
#include "ui/messageboxes.h"
#include "store/table.h"
#include "fees/feeassignments.h"
#include "fees/feegeneration.h"
#include "fees/payments.h"
#include "ui/commandhost.h"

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

} // namespace

bool CurrentMember(CommandHost& host, int& key)
{
    Table& members = host.memberTable();
    if (!members.isActive() || members.recNo() == 0) {
        ShowError(QStringLiteral("Nincs kiválasztott tag."), &host.hostWindow());
        return false;
    }
    key = host.currentMemberKey();
    return true;
}

void RunFeeGeneration(CommandHost& host)
{
    QString month = today().toString(QStringLiteral("yyyyMM"));
    if (!AskText(QStringLiteral("Tagdíj generálás"), QStringLiteral("Add meg az időszakot \"ééééhh\" formában"),
                 month, QChar(), false))
        return;
    ProgressBarReport progress(host.progressBar());
    const FeeGenerationResult result = GenerateFees(host.database(), month, progress);
    const QString message = FeeGenerationMessage(host.database(), month, result);
    if (!message.isEmpty())
        ShowError(message, &host.hostWindow());
}

void InstallFeeCommands(CommandHost& host)
{
    host.enableAction(QStringLiteral("aTagsagidij"), [&host] {
        int key = 0;
        if (CurrentMember(host, key))
            ShowMemberFees(host.database(), key);
    });
    host.enableAction(QStringLiteral("aGeneral"), [&host] { RunFeeGeneration(host); });
    host.enableAction(QStringLiteral("aTagdijFizet"), [&host] {
        int key = 0;
        if (!CurrentMember(host, key))
            return;
        Table& members = host.memberTable();
        ShowPayments(host.database(), key, members.fieldByName(QStringLiteral("Ugyfel_nev")).asString(),
                     members.fieldByName(QStringLiteral("Sorszam")).value());
    });
}

} // namespace zv
