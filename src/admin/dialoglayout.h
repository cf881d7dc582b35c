// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shape the administration's small dialogs share: their fields above, "OK" and "Mégsem" at
// the lower right, a fixed size, and a tab order of their own.
#include <QList>
#include <QString>

class QDialog;
class QLabel;
class QLayout;
class QPushButton;
class QWidget;

namespace zv {

// Creates "OK" (object name "Button1", connected to `confirm`'s caller) and "Mégsem" ("Button2",
// rejects) under `fields` and fixes the dialog's size to its contents.
void LayOutEditDialog(QDialog& dialog, QLayout* fields, QPushButton*& ok, QPushButton*& cancel);

// A label with its own object name (the language files key its text by it).
QLabel* NamedLabel(const QString& text, const QString& objectName, QWidget* parent);

// The focus moves through the widgets in this order.
void SetTabOrder(const QList<QWidget*>& order);

} // namespace zv
