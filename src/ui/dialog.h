// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of every dialog and window of the program, and the one way to open a window modally.
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QString>
#include <QStyle>
#include <utility>

class QLabel;

namespace zv {

// The box that has the focus is painted in this colour.
inline const QColor kFocusColor{166, 202, 240};

// The base of every window other than the main one. When shown it takes the font size
// Betumeret and its stored place; when closed (OK, cancel, Esc, the close button) it stores its
// place, all under its object name. It paints the focused edit box sky blue and gives it the
// window colour back when the focus leaves. Esc cancels.
class Dialog : public QDialog {
    Q_OBJECT
public:
    enum class Place {
        None,     // stores nothing; the toolkit's default place (centred over the parent)
        Centred,  // stores nothing; centred on the screen
        Position, // fixed-size dialog: "Left" and "Top"
        Bounds,   // resizable window: "Left", "Top", "Width", "Height" (size it in the
                  // constructor: that size is the default for a first show)
    };

    Dialog(const QString& objectName, Place place, QWidget* parent = nullptr);
    ~Dialog() override;

    Place place() const { return m_place; }

    // Enter moves the focus to the next control like Tab, except in multi-line boxes (they take
    // it as a new line) and on push buttons (they press). Off by default: Enter presses the
    // default button, if there is one.
    void setEnterAsTab(bool on) { m_enterAsTab = on; }
    bool enterAsTab() const { return m_enterAsTab; }

    // On by default; windows with a fixed design font turn it off.
    void setTakesFontSize(bool on) { m_takesFontSize = on; }
    // Sets the window font's point size to Betumeret now (showing does it too).
    void applyFontSize();

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restorePlace();
    void storePlace();
    void focusMoved(QWidget* old, QWidget* now);
    QWidget* focusPaintTarget(QWidget* w) const;

    Place m_place;
    bool m_enterAsTab = false;
    bool m_takesFontSize = true;
    QMetaObject::Connection m_focusConnection;
};

// The picture at the lower left of the small dialogs: a theme icon, or the style's own when the
// theme has none.
QLabel* NewDialogPicture(QWidget* parent, const QString& themeIcon, QStyle::StandardPixmap fallback);

// Opens window W the one way every window is opened: creates it (constructor arguments, then
// the active window as parent), lets `preset` fill it, shows it modally, lets `take` read it back
// only when it closed with OK, and destroys it. Returns whether it closed with OK.
template <class W, class Preset, class Take, class... Args>
bool RunModal(Preset&& preset, Take&& take, Args&&... args)
{
    W window(std::forward<Args>(args)..., QApplication::activeWindow());
    preset(window);
    if (window.exec() != QDialog::Accepted)
        return false;
    take(window);
    return true;
}

} // namespace zv
