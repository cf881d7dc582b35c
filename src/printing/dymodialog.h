// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "DYMO címzés etikett nyomtatás": the printer and the label file for one member's address label,
// with a preview of the address.
#include "printing/dymolabel.h"
#include "ui/dialog.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zv {

class Database;

class Tfrm_DymoUgyf : public Dialog {
    Q_OBJECT
public:
    Tfrm_DymoUgyf(const DymoAddress& address, const QStringList& printers, QWidget* parent = nullptr);

    void setSettings(const DymoSettings& settings);
    // The printer and the file as they stand in the boxes.
    DymoSettings settings() const;

    QLabel* printerLabel;      // Label1 "Nyomtató"
    QComboBox* printerBox;     // ComboBox1, editable
    QLabel* fileLabel;         // Label2 "Cimke file"
    QLineEdit* fileBox;        // Edit1
    QToolButton* browseButton; // SpeedButton1
    QFrame* previewFrame;      // Shape1, the label's rounded outline
    QLabel* nameLabel;         // Label3
    QLabel* cityLabel;         // Label4
    QLabel* streetLabel;       // Label5
    QLabel* postalCodeLabel;   // Label6
    QPushButton* okButton;     // Button1 "OK"
    QPushButton* cancelButton; // Button2 "Mégsem"

private:
    void browse();
    void print();

    DymoAddress m_address;
};

// Shows the dialog for the member; the printer and the file are stored however it closes.
void ShowDymoDialog(Database& db, int memberKey);

} // namespace zv
