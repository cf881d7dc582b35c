// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The member card "Adatlap" of the main window: the current member's data, one value per place,
// labels in the disabled (grey) style, the e-mail address as a link.
#include <QGroupBox>
#include <QList>

class QLabel;

namespace zv {

class DataSet;

class MemberCard : public QGroupBox {
    Q_OBJECT
public:
    explicit MemberCard(QWidget* parent = nullptr);

    // Shows the current row of the member data set; empty values without a row.
    void showRow(const DataSet& members);
    // The value shown for a field of the card ("Ugyfel_nev", "aktiv_nev", ...).
    QString valueText(const QString& field) const;

signals:
    // The e-mail address was clicked.
    void emailClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Value {
        QString field;
        QLabel* label;
    };
    QLabel* addValue(const QString& field, const QString& objectName);
    QList<Value> m_values;
    QLabel* m_email = nullptr;
};

} // namespace zv
