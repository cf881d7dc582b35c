// SPDX-License-Identifier: GPL-3.0-or-later
#include "membercard.h"

#include "ui/windowparts.h"
#include "store/dataset.h"
#include "ui/language.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace zv {

MemberCard::MemberCard(QWidget* parent) : QGroupBox(QStringLiteral("Adatlap"), parent)
{
    setObjectName(QStringLiteral("GroupBox1"));
    // A four-column grid: captions in columns 0 and 2 and values in columns 1 and 3. Only the
    // value columns stretch.
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    int labelNo = 0;
    // Captions are numbered Label1, Label2 and so on, in the order they are added. Value labels
    // get the DBText number passed in.
    auto caption = [&](const QString& text, int row, int column) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QStringLiteral("Label%1").arg(++labelNo));
        l->setEnabled(false); // the grey caption style
        grid->addWidget(l, row, column);
    };
    auto value = [&](const QString& field, int number, int row, int column, int span = 1) {
        // addValue binds the label to its field, so showRow fills it without any further wiring.
        QLabel* l = addValue(field, QStringLiteral("DBText%1").arg(number));
        grid->addWidget(l, row, column, 1, span);
        return l;
    };

    // the name and the number stand out
    value(QStringLiteral("Ugyfel_nev"), 1, 0, 0, 4)->setFont(HeaderFont());
    caption(QStringLiteral("sorszám"), 1, 0);
    value(QStringLiteral("Sorszam"), 2, 1, 1)->setFont(HeaderFont());
    caption(QStringLiteral("típus"), 1, 2);
    value(QStringLiteral("tipus_nev"), 3, 1, 3);
    caption(QStringLiteral("belép.dat"), 2, 0);
    value(QStringLiteral("Dat_belep"), 4, 2, 1);
    caption(QStringLiteral("tagság dat."), 2, 2);
    value(QStringLiteral("Dat_tag"), 5, 2, 3);
    caption(QStringLiteral("született"), 3, 0);
    value(QStringLiteral("Szulhely"), 6, 3, 1);
    value(QStringLiteral("Dat_szul"), 7, 3, 3);
    caption(QStringLiteral("cím"), 4, 0);
    // The address, mother's name and e-mail span several columns, so long values have room before
    // they are cut.
    value(QStringLiteral("cimirsz"), 8, 4, 1, 3);
    caption(QStringLiteral("telefon / mobil"), 5, 0);
    value(QStringLiteral("Telefon"), 9, 5, 1);
    value(QStringLiteral("Mobil"), 10, 5, 3);
    caption(QStringLiteral("anyja neve"), 6, 0);
    value(QStringLiteral("anya"), 11, 6, 1, 3);
    caption(QStringLiteral("szig.szám"), 7, 0);
    value(QStringLiteral("Szigszam"), 13, 7, 1);
    caption(QStringLiteral("e-mail"), 8, 0);
    m_email = value(QStringLiteral("Emil"), 12, 8, 1, 2);
    caption(QStringLiteral("aktív?"), 9, 0);
    value(QStringLiteral("aktiv_nev"), 14, 9, 1);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setFixedSize(65, 65);
    picture->setAlignment(Qt::AlignCenter);
    // The theme's address-book icon is used when the theme has one, otherwise the style's home
    // icon, at 64 by 64 in a 65-pixel box.
    picture->setPixmap(QIcon::fromTheme(QStringLiteral("x-office-address-book"),
                                        QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon))
                           .pixmap(64, 64));
    grid->addWidget(picture, 7, 3, 3, 1, Qt::AlignRight | Qt::AlignTop);

    // The e-mail value is drawn as an underlined blue link with a hand cursor. Its clicks reach
    // the card through the event filter.
    QFont link = m_email->font();
    link.setUnderline(true);
    m_email->setFont(link);
    QPalette p = m_email->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    m_email->setPalette(p);
    m_email->setCursor(Qt::PointingHandCursor);
    m_email->installEventFilter(this);
}

QLabel* MemberCard::addValue(const QString& field, const QString& objectName)
{
    auto* l = new QLabel(this);
    l->setObjectName(objectName);
    // a long value must not widen the card
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setTextFormat(Qt::PlainText);
    KeepOutOfLanguageFile(*l);
    // Values are stored in the order they are added; showRow and valueText walk this list.
    m_values.append({field, l});
    return l;
}

void MemberCard::showRow(const DataSet& members)
{
    for (const Value& v : m_values)
        v.label->setText(members.isActive() ? members.fieldByName(v.field).displayText() : QString());
}

QString MemberCard::valueText(const QString& field) const
{
    // Returns the text on screen for the first label bound to the field, or an empty string when
    // no label is bound to it.
    for (const Value& v : m_values) {
        if (v.field == field)
            return v.label->text();
    }
    return {};
}

bool MemberCard::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the e-mail label is taken. It emits emailClicked and is
    // consumed; every other event goes to the base class.
    if (watched == m_email && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit emailClicked();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace zv
