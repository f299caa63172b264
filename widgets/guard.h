// The one guard through which every handler runs: table and conversion errors end up in the error box.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

// Runs `handler`; a DatabaseError, ConvertError or any other std::exception ends it at the
// failing step and its message is shown with appMessages().showError(). Returns true when
// the handler ran to its end.
bool guard(const std::function<void()>& handler);

// Connects `signal` of `sender` to `handler`, run through guard(). The handler may take the
// signal's arguments or none; `context` ends the connection when it is destroyed.
//   connectGuarded(button, &QPushButton::clicked, this, [this] { Button7Click(); });
template <class Sender, class Signal, class F>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, QObject* context, F handler) {
    return QObject::connect(sender, signal, context, [handler](auto&&... args) mutable {
        if constexpr (std::is_invocable_v<F&, decltype(args)...>)
            guard([&] { handler(std::forward<decltype(args)>(args)...); });
        else
            guard([&] { handler(); });
    });
}
