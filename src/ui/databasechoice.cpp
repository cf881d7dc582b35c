// SPDX-License-Identifier: GPL-3.0-or-later
#include "databasechoice.h"

#include "messageboxes.h"
#include "base/textutil.h"

#include <QFileInfo>

#include "inputdialogs.h"
#include "store/database.h"
#include "store/pgconnection.h"
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

namespace zv {

// Builds a fixed-size dialog: OK runs confirmChoice, Mégsem rejects, and a double-click on a line
// runs chooseOnDoubleClick.
Tfrm_AdatbazisNyitBDE::Tfrm_AdatbazisNyitBDE(QWidget* parent)
    : Dialog(QStringLiteral("frm_AdatbazisNyitBDE"), Place::Centred, parent)
{
    // Shown before the settings are read, so it keeps its own design font.
    setTakesFontSize(false);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(427, 246);

    databaseList = new QListWidget(this);
    databaseList->setObjectName(QStringLiteral("ListBox1"));
    databaseList->setGeometry(9, 8, 409, 161);
    QFont listFont(QStringLiteral("Arial"), 9);
    listFont.setBold(true);
    databaseList->setFont(listFont);
    databaseList->setSelectionMode(QAbstractItemView::SingleSelection);
    databaseList->setUniformItemSizes(true);

    QLabel* picture = NewDialogPicture(this, QStringLiteral("drive-harddisk"), QStyle::SP_DriveHDIcon);
    // The picture sits at the left, 8 pixels above the bottom edge; a picture 32 high gets y = 246
    // - 8 - 32 = 206.
    picture->move(9, 246 - 8 - picture->height());

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    okButton->setDefault(true);
    okButton->setGeometry(262, 208, 75, 25);
    cancelButton = new QPushButton(QStringLiteral("Mégsem"), this);
    cancelButton->setObjectName(QStringLiteral("Button2"));
    cancelButton->setGeometry(343, 208, 75, 25);

    connect(okButton, &QPushButton::clicked, this, &Tfrm_AdatbazisNyitBDE::confirmChoice);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(databaseList, &QListWidget::itemDoubleClicked, this, &Tfrm_AdatbazisNyitBDE::chooseOnDoubleClick);
}

int Tfrm_AdatbazisNyitBDE::selectedIndex() const
{
    const QList<QListWidgetItem*> selected = databaseList->selectedItems();
    // With single selection there is at most one selected item; nothing selected gives -1.
    return selected.isEmpty() ? -1 : databaseList->row(selected.first());
}

void Tfrm_AdatbazisNyitBDE::confirmChoice()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    // An index past the end of m_entries gives an empty entry, so the folder is empty and the
    // error is shown instead of accepting.
    const QString folder = ExtractField(QStringLiteral(";"), m_entries.value(index), 2);
    // a server is tried when it is opened: start-up tells what went wrong
    if (!folder.isEmpty() && (QFileInfo(folder).isDir() || Database::isServerLocation(folder)))
        accept();
    else
        ShowError(QStringLiteral("Nem létező adatbázis mappa"), this);
}

void Tfrm_AdatbazisNyitBDE::chooseOnDoubleClick()
{
    // The folder is checked by the caller: start-up stops with its own message.
    if (selectedIndex() >= 0)
        accept();
}

int ChooseDatabase(const QString& names, const QStringList& entries, const QString& caption)
{
    // Stays -1 unless the second callback reads the selected index from the closed dialog.
    int chosen = -1;
    RunModal<Tfrm_AdatbazisNyitBDE>(
        [&](Tfrm_AdatbazisNyitBDE& f) {
            f.setWindowTitle(caption);
            // Splitting on "\r?\n" takes both Windows and Unix line ends. For example, "A\nB\n"
            // with two entries gives ["A", "B", ""], and the empty last line is dropped.
            QStringList lines = names.split(QRegularExpression(QStringLiteral("\r?\n")));
            // a closing line break adds no line, but an entry may have an empty name
            if (lines.size() > entries.size() && lines.last().isEmpty())
                lines.removeLast();
            for (const QString& line : std::as_const(lines)) {
                auto* item = new QListWidgetItem(line, f.databaseList);
                // The height of 15 pairs with setUniformItemSizes, so every line is the same
                // height.
                item->setSizeHint(QSize(0, 15));
            }
            // The entries are given in the order of the lines, so a line's row is also its entry's
            // index.
            f.setEntries(entries);
            if (f.databaseList->count() > 0)
                f.databaseList->setCurrentRow(0);
        },
        [&](Tfrm_AdatbazisNyitBDE& f) { chosen = f.selectedIndex(); });
    return chosen;
}

void InstallServerPasswordPrompt()
{
    SetServerPasswordPrompt([](const QString& uri) {
        QString password;
        // When the prompt is refused, an empty password is returned.
        if (!AskText(QStringLiteral("Adatbázis-kiszolgáló"), QStringLiteral("Jelszó (%1):").arg(uri), password,
                     QLatin1Char('*'), true))
            return QString();
        return password;
    });
}

} // namespace zv
