// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/language.h"

#include "base/error.h"
#include "base/language.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/messageboxes.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

#include <utility>

namespace zv {

namespace {

// This is a dynamic property name. A widget that never had the property reads back an invalid
// value, which converts to false.
const char* const kKeepOut = "zvKeepOutOfLanguageFile";

// A hint from the file is shown as written, even when it looks like markup.
QString PlainToolTip(const QString& text)
{
    // Qt renders a tooltip that might be rich text as HTML. Escaping the text and wrapping it in a
    // white-space:pre paragraph shows it literally with its spacing. Text that does not look like
    // markup is returned unchanged.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

LanguageComponent caption(LanguageComponent::Kind kind, QWidget& w, std::function<QString()> text,
                          std::function<void(const QString&)> setText)
{
    // Only the name, text and setter are filled; hint and items stay empty for the caller to add.
    LanguageComponent c;
    c.kind = kind;
    c.name = w.objectName();
    c.text = std::move(text);
    c.setText = std::move(setText);
    return c;
}

LanguageComponent actionComponent(QAction& a)
{
    LanguageComponent c;
    c.kind = LanguageComponent::Kind::Action;
    c.name = a.objectName();
    // The lambdas capture the action by reference, so the component is valid only while the action
    // lives.
    c.text = [&a] { return a.text(); };
    c.setText = [&a](const QString& v) { a.setText(v); };
    c.hint = [&a] { return a.statusTip(); };
    // Reading gives the status tip, while writing sets both the status tip and the tool tip from
    // the same text.
    c.setHint = [&a](const QString& v) {
        a.setStatusTip(v);
        a.setToolTip(PlainToolTip(v));
    };
    return c;
}

// The radio buttons of a group box that is a radio group, in the order they were added.
QList<QRadioButton*> radioItems(QGroupBox& box)
{
    // Only direct children count. A radio button nested in an inner widget is not part of the
    // group's items.
    return box.findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
}

LanguageComponent radioGroupComponent(QGroupBox& box)
{
    LanguageComponent c = caption(
        LanguageComponent::Kind::RadioGroup, box, [&box] { return box.title(); },
        [&box](const QString& v) { box.setTitle(v); });
    c.items = [&box] {
        QStringList texts;
        for (QRadioButton* b : radioItems(box))
            texts << b->text();
        return texts;
    };
    // The buttons are listed again on every call, so i indexes the current direct children.
    c.setItem = [&box](int i, const QString& v) { radioItems(box).at(i)->setText(v); };
    return c;
}

LanguageComponent gridComponent(DataGrid& grid)
{
    LanguageComponent c;
    c.kind = LanguageComponent::Kind::Grid;
    c.name = grid.objectName();
    c.items = [&grid] {
        QStringList titles;
        // Titles are read from any model's horizontal header, but the setter below changes them
        // only when the grid has a DataSetModel.
        if (QAbstractItemModel* m = grid.model())
            for (int i = 0; i < m->columnCount(); ++i)
                titles << m->headerData(i, Qt::Horizontal).toString();
        return titles;
    };
    c.setItem = [&grid](int i, const QString& v) {
        if (DataSetModel* m = grid.dataSetModel())
            m->setColumnTitle(i, v);
    };
    return c;
}

// A tab page: the page widget inside a tab widget's stack.
QTabWidget* tabWidgetOf(QWidget& page)
{
    auto* stack = qobject_cast<QStackedWidget*>(page.parentWidget());
    // A tab page's parent is the tab widget's internal stack, so both casts must succeed.
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// Adds the component the widget stands for, if it takes part.
void addWidget(QWidget& w, QList<LanguageComponent>& out)
{
    using Kind = LanguageComponent::Kind;
    // Unnamed widgets, Qt's internal qt_ children and kept-out widgets add nothing. addChildren
    // still descends into their children.
    if (w.objectName().isEmpty() || w.objectName().startsWith(QLatin1String("qt_")) || w.property(kKeepOut).toBool())
        return;
    if (auto* label = qobject_cast<QLabel*>(&w)) {
        // pictures and status bar panels have no interface text
        if (!label->pixmap().isNull() || qobject_cast<QStatusBar*>(label->parentWidget()))
            return;
        // A frameless label counts as Captioned; a label with any frame counts as a Panel.
        const Kind kind = label->frameShape() == QFrame::NoFrame ? Kind::Captioned : Kind::Panel;
        out << caption(
            kind, w, [label] { return label->text(); },
            [label](const QString& v) {
                // Texts written from the file are always shown as plain text.
                label->setTextFormat(Qt::PlainText);
                label->setText(v);
            });
    } else if (qobject_cast<QToolButton*>(&w) || qobject_cast<QRadioButton*>(&w)) {
        return; // a tool button shows its action's texts; radio buttons belong to their group
    } else if (auto* button = qobject_cast<QAbstractButton*>(&w)) {
        // After tool and radio buttons have been excluded, this covers push buttons and check
        // boxes.
        out << caption(
            Kind::Captioned, w, [button] { return button->text(); },
            [button](const QString& v) { button->setText(v); });
    } else if (auto* box = qobject_cast<QGroupBox*>(&w)) {
        // A group box with direct radio button children becomes one RadioGroup entry, which
        // carries the group's title and the button texts.
        if (!radioItems(*box).isEmpty())
            out << radioGroupComponent(*box);
        else
            out << caption(
                Kind::Panel, w, [box] { return box->title(); }, [box](const QString& v) { box->setTitle(v); });
    } else if (auto* grid = qobject_cast<DataGrid*>(&w)) {
        out << gridComponent(*grid);
    } else if (auto* menu = qobject_cast<QMenu*>(&w)) {
        // the items of a menu bar and their submenus; pop-up menus have no caption
        if (!qobject_cast<QMenuBar*>(menu->parentWidget()) && !qobject_cast<QMenu*>(menu->parentWidget()))
            return;
        LanguageComponent c = caption(
            Kind::MenuItem, w, [menu] { return menu->title(); }, [menu](const QString& v) { menu->setTitle(v); });
        // A menu's hint is written to its menu action's status tip, and no getter for the hint is
        // set.
        c.setHint = [menu](const QString& v) { menu->menuAction()->setStatusTip(v); };
        out << c;
    } else if (QTabWidget* tabs = tabWidgetOf(w)) {
        // The guarded pointer becomes null when the page is destroyed, instead of dangling inside
        // the lambdas.
        QPointer<QWidget> page(&w);
        out << caption(
            Kind::Captioned, w, [tabs, page] { return tabs->tabText(tabs->indexOf(page)); },
            [tabs, page](const QString& v) { tabs->setTabText(tabs->indexOf(page), v); });
    }
}

// Depth first in the order the widgets were added. Showing a page raises it, which reorders
// its parent's children, so stacked pages go by their index instead.
void addChildren(QWidget& parent, QList<LanguageComponent>& out)
{
    QList<QWidget*> children;
    // Pages are taken by their stack index, because their position among the children changes when
    // a page is raised.
    if (auto* stack = qobject_cast<QStackedWidget*>(&parent)) {
        for (int i = 0; i < stack->count(); ++i)
            children << stack->widget(i);
    } else {
        for (QObject* o : parent.children())
            if (o->isWidgetType())
                children << static_cast<QWidget*>(o);
    }
    for (QWidget* w : children) {
        addWidget(*w, out);
        // The widget's own entry comes before its descendants, which gives a depth-first
        // pre-order.
        addChildren(*w, out);
    }
}

} // namespace

LanguageWindow LanguageWindowOf(QWidget& window)
{
    LanguageWindow lw;
    // The object name is the section name, so windows with the same object name share a section.
    lw.section = window.objectName();
    lw.caption = [&window] { return window.windowTitle(); };
    lw.setCaption = [&window](const QString& v) { window.setWindowTitle(v); };
    // The window's direct actions come first, skipping unnamed actions and separators; then come
    // the widgets. The lambdas capture the window by reference, so the result must not outlive it.
    for (QAction* a : window.findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        if (!a->objectName().isEmpty() && !a->isSeparator())
            lw.components << actionComponent(*a);
    addChildren(window, lw.components);
    return lw;
}

void ExportLanguage(QWidget& window)
{
    const LanguageWindow lw = LanguageWindowOf(window);
    UpdateLanguageFile([&](IniDocument& file) { WriteLanguageSection(file, lw); });
}

void UseLanguageFile(bool always, const std::function<void(const IniDocument&)>& read,
                     const std::function<void()>& write)
{
    switch (CurrentLanguageUse(always)) {
    case LanguageUse::None:
        return;
    case LanguageUse::ExportWithoutFile: {
        // A function-local static is shared by every window. std::exchange returns the old value,
        // so the notice appears only on the first call of a run.
        static bool told = false;
        if (!std::exchange(told, true))
            ShowInfo(NoLanguageFileText());
        return;
    }
    case LanguageUse::Read:
        read(ReadLanguageFile());
        return;
    case LanguageUse::Export:
        // Only zv::Error is caught and reported here; any other exception leaves the function. The
        // Read case is not guarded.
        try {
            write();
        } catch (const Error& e) {
            ShowError(LanguageWriteFailedText(e.message()));
        }
        return;
    }
}

void ApplyLanguage(QWidget& window, bool always)
{
    UseLanguageFile(
        always, [&](const IniDocument& file) { ReadLanguageSection(file, LanguageWindowOf(window)); },
        [&] { ExportLanguage(window); });
}

void KeepOutOfLanguageFile(QWidget& widget)
{
    widget.setProperty(kKeepOut, true);
}

} // namespace zv
