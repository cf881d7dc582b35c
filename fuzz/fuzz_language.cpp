// SPDX-License-Identifier: GPL-3.0-or-later
// The interface language file: any file read into a window's texts and into a report's texts,
// places and sizes, and the report then laid out; the layout either succeeds or refuses the
// report with zv::Error, never meets a place it cannot draw.
#include "base/error.h"
#include "base/inifile.h"
#include "base/language.h"
#include "report/definition.h"
#include "report/output.h"
#include "report/reportlanguage.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A window with a component of every kind, as "frm_Proba" in the file.
void readWindow(const zv::IniDocument& file)
{
    QString caption = QStringLiteral("Próba");
    QString text = QStringLiteral("Szöveg");
    QString hint;
    QStringList items{QStringLiteral("egy"), QStringLiteral("kettő")};
    zv::LanguageWindow window{
        QStringLiteral("frm_Proba"), [&] { return caption; }, [&](const QString& t) { caption = t; }, {}};
    const auto component = [&](zv::LanguageComponent::Kind kind, const QString& name) {
        zv::LanguageComponent c;
        c.kind = kind;
        c.name = name;
        c.text = [&] { return text; };
        c.setText = [&](const QString& t) { text = t; };
        c.hint = [&] { return hint; };
        c.setHint = [&](const QString& t) { hint = t; };
        c.items = [&] { return items; };
        c.setItem = [&](int i, const QString& t) {
            if (i < 0 || i >= items.size())
                std::abort(); // an item the component does not have
            items[i] = t;
        };
        window.components << c;
    };
    using Kind = zv::LanguageComponent::Kind;
    component(Kind::Action, QStringLiteral("aUj"));
    component(Kind::Panel, QStringLiteral("Panel1"));
    component(Kind::Captioned, QStringLiteral("Label1"));
    component(Kind::MenuItem, QStringLiteral("mnTagok"));
    component(Kind::RadioGroup, QStringLiteral("RadioGroup1"));
    component(Kind::Grid, QStringLiteral("DBGrid1"));
    zv::ReadLanguageSection(file, window);
}

// A report with a title, a named text in every band kind and a group, as "qrProba" in the file.
zv::ReportDefinition report()
{
    zv::ReportDefinition def;
    def.title = QStringLiteral("Próba");
    def.identifier = QStringLiteral("qrProba");
    const zv::ReportFont font = zv::Font(10);
    zv::ReportBox title = zv::Label(0, 0, def.title, font).named(QStringLiteral("lblCim"));
    title.showsTitle = true;
    def.pageHeader.height = 12;
    def.pageHeader.add(title);
    zv::ReportGroup group;
    group.expression = QStringLiteral("'csoport'");
    group.header.height = 6;
    group.header.add(zv::Label(0, 0, QStringLiteral("Csoport"), font, 60).named(QStringLiteral("QRLabel1")));
    def.groups.push_back(group);
    def.detail.height = 5;
    def.detail.add(zv::Label(5, 0, QStringLiteral("Sor"), font, 80).named(QStringLiteral("QRLabel2")));
    def.detail.add(zv::Label(90, 0, QStringLiteral("Marad"), font).named(QStringLiteral("QRLabel3"), zv::kKeepTextTag));
    def.summary.height = 6;
    def.summary.add(zv::Label(0, 0, QStringLiteral("Összesen"), font, 40).named(QStringLiteral("QRLabel4")));
    def.pageFooter.height = 8;
    def.pageFooter.add(
        zv::Label(0, 0, QStringLiteral("Lap"), font, 30, Qt::AlignRight).named(QStringLiteral("QRLabel5")));
    return def;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // never destroyed: the fuzzer ends with exit(), after Qt's thread storage is gone
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zv::IniDocument file(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    readWindow(file);
    zv::ReportDefinition def = report();
    zv::ReadReportSection(file, def);
    try {
        zv::ReportDocument document(def, nullptr);
        if (document.ensurePage(0))
            (void)document.page(0);
    } catch (const zv::Error&) {
    }
    return 0;
}
