// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers modal windows in tests. Before the code under test opens a modal window, queue an
// action for it; once the window shows, the action gets it and should fill it and close it.
// Actions are taken in order, one per newly opened modal window, so a window opened from inside
// another window's action (a nested modal) takes the next action. A modal window that nobody
// answers, or that its action leaves open, is closed after a few seconds and the test fails.
//
//   zv::test::onNextModal<zv::Tfrm_Datumbe>([](zv::Tfrm_Datumbe& f) {
//       f.datePicker->setDate(QDate(2024, 3, 15));
//       f.accept();
//   });
//   zv::AskDate(date, {});
//
// Kept in the header: the test programs compile only their own folder and the test main.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <stdexcept>
#include <gtest/gtest.h>

namespace zv::test {

namespace detail {

class ModalDriver {
public:
    static ModalDriver& instance()
    {
        static ModalDriver driver;
        return driver;
    }

    void enqueue(std::function<void(QWidget*)> act)
    {
        m_queue.push_back(std::move(act));
        schedule();
    }

    int discard()
    {
        const int left = int(m_queue.size());
        m_queue.clear();
        return left;
    }

private:
    static constexpr int kPollMs = 10;
    static constexpr qint64 kStuckMs = 5000;
    static constexpr qint64 kActivateMs = 3000;

    // A fresh single-shot timer each time: a timer does not fire again while its own handler
    // is still running, and an action runs as long as the nested modal it opened.
    void schedule()
    {
        if (m_scheduled)
            return;
        m_scheduled = true;
        QTimer::singleShot(kPollMs, [this] {
            m_scheduled = false;
            poll();
        });
    }

    bool handled(QWidget* w)
    {
        m_handled.removeAll(nullptr);
        return m_handled.contains(w);
    }

    // A modal window is handed over only once it is the active window: before that it has no
    // focus widget and keys go nowhere. It is activated, and a window that does not become
    // active fails the test and is closed.
    bool waitForActivation(QWidget* w)
    {
        if (w->isActiveWindow()) {
            m_activating = nullptr;
            return true;
        }
        if (w != m_activating) {
            m_activating = w;
            m_activatingSince.start();
        }
        if (m_activatingSince.elapsed() > kActivateMs) {
            ADD_FAILURE() << "Modal window \"" << w->objectName().toStdString()
                          << "\" never became active; closing it.";
            m_queue.pop_front();
            m_handled.append(w);
            m_activating = nullptr;
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
            return false;
        }
        QApplication::setActiveWindow(w);
        w->activateWindow();
        schedule();
        return false;
    }

    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (w && !handled(w) && !m_queue.empty()) {
            if (!waitForActivation(w))
                return;
            auto act = std::move(m_queue.front());
            m_queue.pop_front();
            m_handled.append(w);
            schedule();
            m_acting.append(w);
            act(w);
            m_acting.removeLast();
            return;
        }
        if (!w) {
            m_watched = nullptr;
        } else if (w != m_watched) {
            m_watched = w;
            m_since.start();
        } else if (m_since.elapsed() > kStuckMs && !m_acting.contains(w)) {
            ADD_FAILURE() << "Modal window \"" << w->objectName().toStdString() << "\" ("
                          << w->metaObject()->className() << ") was left open; closing it.";
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
            m_watched = nullptr;
        }
        if (!m_queue.empty() || w)
            schedule();
    }

    std::deque<std::function<void(QWidget*)>> m_queue;
    QList<QPointer<QWidget>> m_handled;
    QPointer<QWidget> m_watched;
    // windows whose action is still running (it may take its time, or wait in a nested modal):
    // not left open yet
    QList<QPointer<QWidget>> m_acting;
    QPointer<QWidget> m_activating;
    QElapsedTimer m_activatingSince;
    QElapsedTimer m_since;
    bool m_scheduled = false;
};

} // namespace detail

// Queues `act` for the next modal window to open. W is the window class the test expects; a
// window of another class fails the test and is cancelled.
template <class W = QWidget, class F>
void onNextModal(F act)
{
    detail::ModalDriver::instance().enqueue([act = std::move(act)](QWidget* w) mutable {
        auto* window = dynamic_cast<W*>(w);
        if (!window) {
            ADD_FAILURE() << "Unexpected modal window " << w->metaObject()->className();
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            return;
        }
        act(*window);
    });
}

// Forgets the actions no window has taken; returns how many there were (a test's clean-up
// expects 0).
inline int discardModalActions()
{
    return detail::ModalDriver::instance().discard();
}

} // namespace zv::test
