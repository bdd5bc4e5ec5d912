#pragma once
// Answers a modal dialog of the real widgets once it is up, for tests that open one.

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

} // namespace qv::test
