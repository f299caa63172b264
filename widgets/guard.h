// The one guard through which every handler runs: table and conversion errors end up in the error box.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

// Runs `handler`; a DatabaseError, ConvertError or any other std::exception ends it at the
// failing step and its message is shown with appMessages().showError(). Returns true when
// the handler ran to its end. A DatabaseError after which the connection to the database
// server is found lost is shown with the question whether to connect again (see
// setConnectionKeeper); what is being typed into a record stays there either way.
bool guard(const std::function<void()>& handler);

// What the guard asks of the program whose tables are on a server: whether the connection
// is lost, and to connect again (a DatabaseError says why that failed).
class ConnectionKeeper {
public:
    virtual ~ConnectionKeeper() = default;
    virtual bool lost() const = 0;
    virtual void reconnect() = 0;
};
// Null (the default) where the tables are files.
void setConnectionKeeper(ConnectionKeeper* keeper);

// Runs `handler` through guard() with the signal's arguments when it takes them, else with none.
template <class F, class... Args>
void runGuarded(F& handler, Args&&... args) {
    if constexpr (std::is_invocable_v<F&, Args&&...>) {
        guard([&] { handler(std::forward<Args>(args)...); });
    } else {
        static_assert(std::is_invocable_v<F&>, "a guarded handler takes the signal's arguments or none");
        guard([&] { handler(); });
    }
}

// Connects `signal` of `sender` to `handler`, run through guard(). The handler may take the
// signal's arguments or none; `context` ends the connection when it is destroyed.
//   connectGuarded(button, &QPushButton::clicked, this, [this] { Button7Click(); });
// The choice is made in runGuarded, a plain function template, and not inside the generic
// lambda: clang compiles a lambda in the branch an `if constexpr` of a generic lambda throws
// away, and `handler()` in it fails for every handler that takes the signal's arguments.
template <class Sender, class Signal, class F>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, QObject* context, F handler) {
    return QObject::connect(sender, signal, context, [handler](auto&&... args) mutable {
        runGuarded(handler, std::forward<decltype(args)>(args)...);
    });
}
