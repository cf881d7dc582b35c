#include "about.h"

#include "base/appcontext.h"
#include "base/version.h"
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

Tfrm_Readme::Tfrm_Readme(QWidget* parent) : Dialog(QStringLiteral("frm_Readme"), Place::Position, parent)
{
    setWindowTitle(QStringLiteral("Fontos információk"));
    setTakesFontSize(false);
    resize(620, 460);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFont(QFont(QStringLiteral("Courier New"), 9));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setPlainText(QString::fromUtf8(kReadme));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

Tfrm_Nevjegy::Tfrm_Nevjegy(QWidget* parent) : Dialog(QStringLiteral("frm_Nevjegy"), Place::Position, parent)
{
    setWindowTitle(QStringLiteral("Névjegy"));
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setAutoFillBackground(true);
    QPalette green = top->palette();
    green.setColor(QPalette::Window, QColor(204, 255, 204));
    top->setPalette(green);
    auto* topRow = new QHBoxLayout(top);
    auto* picture = NewDialogPicture(top, QStringLiteral("system-users"), QStyle::SP_ComputerIcon);
    topRow->addWidget(picture);
    lblTermek = new QLabel(top);
    lblTermek->setObjectName(QStringLiteral("lblTermek"));
    lblTermek->setText(QStringLiteral("Zelvanor\r\nV") + QStringLiteral(ZV_VERSION));
    lblTermek->setFont(HeaderFont());
    lblTermek->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    topRow->addWidget(lblTermek, 1);

    auto* kind = new QLabel(QStringLiteral("Egyesületi tagnyilvántartó program szakosztályokkal, tagdíjakkal, "
                                           "nyomtatványokkal és adatcserével."),
                            this);
    kind->setWordWrap(true);
    auto* contactTitle = new QLabel(QStringLiteral("Elérhetőség"), this);
    contactTitle->setFont(HeaderFont());
    auto* contact = new QLabel(QStringLiteral("Vorleck Bt.\n%1\n%2").arg(QLatin1String(kMakerMail), QLatin1String(kMakerSite)),
                               this);
    contact->setTextInteractionFlags(Qt::TextSelectableByMouse);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(top);
    layout->addWidget(kind);
    layout->addWidget(contactTitle);
    layout->addWidget(contact);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    setMinimumWidth(360);
}

void ShowReadme()
{
    RunModal<Tfrm_Readme>([](auto&) {}, [](auto&) {});
}

void ShowAbout()
{
    RunModal<Tfrm_Nevjegy>([](auto&) {}, [](auto&) {});
}

QString DeliveredFile(const QString& relative)
{
    const QDir program(app().ProgramFolder);
    const QString beside = program.filePath(relative);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = program.filePath(QStringLiteral("../share/zelvanor/") + relative);
    return QFileInfo::exists(installed) ? QDir::cleanPath(installed) : beside;
}

QString MakerMailAddress()
{
    return QStringLiteral("mailto:") + QLatin1String(kMakerMail) + QStringLiteral("?subject=")
           + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Zelvanor program")));
}

} // namespace zv
