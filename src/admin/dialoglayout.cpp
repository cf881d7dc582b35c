// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialoglayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

void LayOutEditDialog(QDialog& dialog, QLayout* fields, QPushButton*& ok, QPushButton*& cancel)
{
    // Both buttons and both layouts end up owned by the dialog. Only "Mégsem" is connected here;
    // the caller must connect "OK" itself.
    ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("Button1"));
    cancel = new QPushButton(QStringLiteral("Mégsem"), &dialog);
    cancel->setObjectName(QStringLiteral("Button2"));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

QLabel* NamedLabel(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

void SetTabOrder(const QList<QWidget*>& order)
{
    // Each widget is chained to the one before it; a list with fewer than two widgets changes
    // nothing.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace zv
