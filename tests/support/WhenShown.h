#pragma once
// Answers a modal dialog of the real widgets once it is up, for tests that open one.

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <functional>

namespace qv::test {

// Runs `act` on the first visible modal dialog of type D once it is up.
template <class D>
void whenShown(const std::function<void(D*)>& act)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start();
}

// Triggers `item`, runs `act` on the modal dialog of type D it opens, and closes the dialog
// if `act` left it open. False when no such dialog came up.
template <class D>
bool withDialog(QAction* item, const std::function<void(D&)>& act)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d)
            return;
        shown = true;
        act(*d);
        if (d->isVisible())
            d->reject();
    });
    item->trigger();
    return shown;
}

} // namespace qv::test
