// SPDX-License-Identifier: GPL-3.0-or-later
#include "about.h"

#include "dialoglayout.h"

#include "base/appcontext.h"
#include "base/paths.h"
#include "base/version.h"
#include "ui/messageboxes.h"
#include "ui/windowparts.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zv {

namespace {

// The text of the information window. It is kept as UTF-8 in a raw literal and decoded with
// fromUtf8 when it is shown, so its accented letters rely on that decoding.
const char* const kReadme = R"(Zelvanor program
----------------------------------------
Fontos információk
----------------------------------------

Belépés
  Ha az adatbázis belépést kér, a program indításkor felhasználói kódot és
  jelszót kér. Az új adatbázisban a felhasználó kódja "rendszergazda", a
  jelszava a beállítási fájlban megadott kezdő jelszó (alapértelmezés: admin).
  Az első belépés után változtassa meg a jelszót ("Új jelszó" gomb).
  A felhasználó, és jelszó megadásánál a kis, és nagybetű különbsége fontos.

Jogosultságok
  Belépéssel használva csak rendszergazda kezelheti a felhasználókat, az
  adatbázisok listáját, az archiválást, a szabad lekérdezést és a
  beállításokat; törzsadatot csak törzsadat-szerkesztési joggal (vagy
  rendszergazdaként) lehet módosítani.

Adatmentés
  Rendszeresen készítsen archívumot ("Rendszer" / "Adatbázis archiválása"),
  és tárolja másik eszközön is. Az archívum bármikor visszaállítható új
  mappába ("Rendszer" / "Adatbázisok" / "Visszaállítás").

Rendszerkövetelmények
----------------------------------------
  Linux asztali környezet (Debian 12 vagy újabb), Qt 6
  1024 x 768 képpont vagy nagyobb felbontás
  A közös adatbázis mappához írási jog minden munkaállomáson
)";

} // namespace

// Builds a read-only text view that fills the whole dialog with no margins, holding the
// information text and nothing else.
Tfrm_Readme::Tfrm_Readme(QWidget* parent) : Dialog(QStringLiteral("frm_Readme"), Place::Position, parent)
{
    setWindowTitle(QStringLiteral("Fontos információk"));
    setTakesFontSize(false);
    resize(620, 460);
    textBox = new QPlainTextEdit(this);
    textBox->setObjectName(QStringLiteral("Memo1"));
    textBox->setReadOnly(true);
    // A fixed-pitch font keeps the indented paragraphs and the dashed rules in their columns, as
    // they are laid out with spaces in the text.
    textBox->setFont(QFont(QStringLiteral("Courier New"), 9));
    // With the scroll bar always shown, the text area keeps one width whether or not the text
    // overflows, so the lines do not rewrap.
    textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textBox->setPlainText(QString::fromUtf8(kReadme));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(textBox);
}

// Builds the about box: a coloured header panel with a picture and the product line, then the
// description, the contact block and a centred OK button.
Tfrm_Nevjegy::Tfrm_Nevjegy(QWidget* parent) : Dialog(QStringLiteral("frm_Nevjegy"), Place::Position, parent)
{
    setWindowTitle(QStringLiteral("Névjegy"));
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    // A plain QWidget paints no background of its own; without this the Window colour set in its
    // palette below would not show.
    top->setAutoFillBackground(true);
    QPalette green = top->palette();
    green.setColor(QPalette::Window, QColor(204, 255, 204));
    top->setPalette(green);
    auto* topRow = new QHBoxLayout(top);
    auto* picture = NewDialogPicture(top, QStringLiteral("system-users"), QStyle::SP_ComputerIcon);
    topRow->addWidget(picture);
    productLabel = new QLabel(top);
    productLabel->setObjectName(QStringLiteral("lblTermek"));
    // The version comes from the ZV_VERSION macro and follows a "V" on the second line; a version
    // of 1.2, for example, reads "V1.2" under the product name.
    productLabel->setText(QStringLiteral("Zelvanor\r\nV") + QStringLiteral(ZV_VERSION));
    productLabel->setFont(HeaderFont());
    productLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    topRow->addWidget(productLabel, 1);

    auto* kind = NamedLabel(QStringLiteral("Egyesületi tagnyilvántartó program szakosztályokkal, tagdíjakkal, "
                                           "nyomtatványokkal és adatcserével."),
                            QStringLiteral("Label1"), this);
    kind->setWordWrap(true);
    auto* contactTitle = NamedLabel(QStringLiteral("Elérhetőség"), QStringLiteral("Label2"), this);
    contactTitle->setFont(HeaderFont());
    auto* contact = NamedLabel(
        QStringLiteral("Vorleck Bt.\n%1\n%2").arg(QLatin1String(kMakerMail), QLatin1String(kMakerSite)),
        QStringLiteral("Label3"), this);
    // The contact text can be selected and copied with the mouse but is not a clickable link.
    contact->setTextInteractionFlags(Qt::TextSelectableByMouse);
    contact->setWordWrap(true);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("OKButton"));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize sizes the dialog from its contents; the about box cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(top);
    layout->addWidget(kind);
    layout->addWidget(contactTitle);
    layout->addWidget(contact);
    layout->addWidget(okButton, 0, Qt::AlignHCenter);
    setMinimumWidth(360);
}

void ShowReadme()
{
    // Both callbacks handed to RunModal do nothing: this window needs no setup and returns no
    // result.
    RunModal<Tfrm_Readme>([](auto&) {}, [](auto&) {});
}

void ShowAbout()
{
    RunModal<Tfrm_Nevjegy>([](auto&) {}, [](auto&) {});
}

QString DeliveredFile(const QString& relative)
{
    const QDir program(app().ProgramFolder);
    QString beside = program.filePath(relative);
    // installed, and started from the build tree (build/src/zelvanor beside build/Help)
    for (const QString& place : {beside, program.filePath(QStringLiteral("../share/zelvanor/") + relative),
                                 program.filePath(QStringLiteral("../") + relative)}) {
        if (QFileInfo::exists(place))
            return QDir::cleanPath(place);
    }
    // When no place holds the file, the path beside the program is returned uncleaned, so the
    // caller's message names that path.
    return beside;
}

void OpenDeliveredFile(const QString& relative, const QString& what)
{
    const QString path = DeliveredFile(relative);
    // Existence is checked first, so a missing file and a file with no viewer each get their own
    // message.
    if (!QFileInfo::exists(path)) {
        ShowError(QStringLiteral("%1 nem található: %2\nTelepítse újra a programot, vagy építse újra a "
                                 "forrásból.")
                      .arg(what, QDir::toNativeSeparators(path)));
        return;
    }
    if (!StartDocument(path))
        ShowError(QStringLiteral("%1 nem nyitható meg: %2\nNincs hozzá megjelenítő program beállítva.")
                      .arg(what, QDir::toNativeSeparators(path)));
}

QString MakerMailAddress()
{
    // The subject is percent-encoded so the address stays one valid URL: "Zelvanor program"
    // becomes "Zelvanor%20program". fromLatin1 is enough because that encoding yields only ASCII.
    return QStringLiteral("mailto:") + QLatin1String(kMakerMail) + QStringLiteral("?subject=")
           + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Zelvanor program")));
}

} // namespace zv
