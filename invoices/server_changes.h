// What other copies of the program write to a server database, shown here within a second: the tables they wrote are read again and their windows follow.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <set>
#include <string>

#include "widgets/guard.h"

class QSocketNotifier;
class StoreFactory;
class TDM;

// Listens on the database's socket for the notices of the others' writes, and looks for them
// a few times a second as well (a notice that came in while a statement ran waits in the
// connection, not on the socket). Each table written is refreshed (TTable::refresh: the view
// keeps its record, order, filter and range) once it is browsed: one being edited is left
// until its edit ends, and nothing is refreshed while a dialog waits for the user (a rule may
// be half-way).
// It also keeps the connection for the guard: connecting again takes back the stores' locks,
// listens on the new socket, and reads again every table browsed.
class ServerChanges : public QObject, public ConnectionKeeper {
public:
    ServerChanges(TDM& dm, std::shared_ptr<StoreFactory> stores, QObject* parent = nullptr);
    ~ServerChanges() override;

    // Takes the notices that came in and refreshes what can be refreshed now.
    void poll();
    bool lost() const override;
    void reconnect() override;

private:
    void watchSocket();

    TDM& dm_;
    std::shared_ptr<StoreFactory> stores_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer timer_;
    std::set<std::string> pending_;   // file names, lower case
};
