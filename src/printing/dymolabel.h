// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One address label for one member on a DYMO label printer.
//
// The label program's command line is written as a one-line batch file in UserFolder. On this
// system the program named in the line ("printlabel") is started with an argument list, never
// through a shell, when it is found on the search path or in UserFolder; without it the label is
// drawn here from the label file's own layout and printed on the chosen printer.
#include "report/definition.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zv {

class TextMeasure;

class Database;

// The stored choices, section "Dymo" of the settings file.
struct DymoSettings {
    QString printer;   // "Printer"
    QString labelFile; // "UgyfFile"
};

// A stored label file that no longer exists reads as empty; with none stored, UserFolder's
// "ugyfcimke.lwl" is proposed when it exists.
DymoSettings ReadDymoSettings();
void WriteDymoSettings(const DymoSettings& settings);

// The texts printed on the label.
struct DymoAddress {
    QString name;       // ugyfel_nev
    QString postalCode; // cim_irsz
    QString city;       // cim_varos
    QString street;     // cim_cim
};

// The member's address; all empty when there is no such member.
DymoAddress ReadDymoAddress(Database& db, int memberKey);

// The label program's command line, without its line break: the printer and the file in code
// page 1250, the member's texts in code page 852 with control characters as blanks.
QByteArray DymoCommandLine(const QString& printer, const QString& labelFile, const DymoAddress& address);
// The same line as an argument list for starting the program directly: each text is one
// argument, so a quotation mark in it is only a character.
QStringList DymoArguments(const QString& printer, const QString& labelFile, const DymoAddress& address);

// UserFolder's "DymoUgyf.bat".
QString DymoBatchPath();
// Replaces the batch file with the line and a line break; throws zv::Error with the system's
// reason when it cannot be written.
void WriteDymoBatch(const QByteArray& line);

// The label program: on the search path, else in UserFolder; the empty text when there is none.
QString FindLabelProgram();

// The part of a label file the label is drawn from: the label's size and the text objects that
// take the member's texts. Lengths in millimetres, as the label is read.
struct LabelFileLayout {
    struct TextObject {
        QString name; // "ugyfel_nev", "cim_irsz", "cim_varos" or "cim_cim"
        QRectF bounds;
        ReportFont font;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
        bool shrinkToFit = false;
    };
    QSizeF paper;
    std::vector<TextObject> objects;
};

// Reads a label file; throws zv::Error naming the file when it cannot be read, is not a label
// layout, or holds none of the four text objects.
LabelFileLayout ReadLabelFile(const QString& path);

// The size a shrink-to-fit object prints a text with: the design size when the text fits its
// bounds on one line, else the first half-point step down that fits (4 points at the least).
double ShrunkFontSize(const ReportFont& font, const QString& text, QSizeF bounds, const TextMeasure& measure);

// The label as a one-page report: the member's texts in their objects' bounds.
ReportDefinition DymoLabelReport(const LabelFileLayout& layout, const DymoAddress& address);

// What "OK" does once the printer and the file are chosen: writes the batch file, then starts the
// label program, or prints the label here when there is none. Throws zv::Error when the batch
// file cannot be written, the program cannot be started, the file cannot be read or the printer
// refuses the job.
void PrintDymoLabel(const QString& printer, const QString& labelFile, const DymoAddress& address);

// Tests replace the printer to see the label instead of printing it; an empty function restores
// the real one.
using LabelPrinter = std::function<void(const ReportDefinition& label, const QString& printer)>;
void SetLabelPrinter(LabelPrinter printer);

} // namespace zv
