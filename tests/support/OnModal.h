#pragma once

#include <functional>
#include <memory>
#include <QApplication>
#include <QTimer>

// Runs fn on the modal dialog of type D as soon as it is shown (tried every 10 ms for about
// five seconds), so that a test can answer a dialog whose exec() blocks.
template <class D> void OnModal(std::function<void(D*)> fn)
{
    auto attempt = std::make_shared<std::function<void(int)>>();
    // The function holds itself only weakly: the pending timer keeps it alive, and it is freed
    // once no timer is left (a strong hold on itself would never be freed).
    std::weak_ptr<std::function<void(int)>> self = attempt;
    *attempt = [fn, self](int left) {
        if (auto* d = dynamic_cast<D*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            fn(d);
            return;
        }
        if (auto again = self.lock(); again && left > 0)
            QTimer::singleShot(10, [again, left] { (*again)(left - 1); });
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(500); });
}
