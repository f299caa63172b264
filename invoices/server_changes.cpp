// What other copies of the program write to a server database, shown here within a second: the tables they wrote are read again and their windows follow.
#include "invoices/server_changes.h"

#include <QApplication>
#include <QSocketNotifier>

#include "data/data_module.h"
#include "data/store_factory.h"

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// How often the connection is looked at besides the socket's signal.
constexpr int kPollMs = 250;

}  // namespace

ServerChanges::ServerChanges(TDM& dm, std::shared_ptr<StoreFactory> stores, QObject* parent)
    : QObject(parent), dm_(dm), stores_(std::move(stores)) {
    watchSocket();
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &ServerChanges::poll);
    timer_.start();
}

ServerChanges::~ServerChanges() = default;

void ServerChanges::watchSocket() {
    notifier_.reset();
    const int socket = stores_->changeSocket();
    if (socket < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ServerChanges::poll);
}

bool ServerChanges::lost() const { return stores_->connectionLost(); }

void ServerChanges::reconnect() {
    try {
        stores_->reconnect();
    } catch (...) {
        watchSocket();
        throw;
    }
    watchSocket();
    // What the others wrote meanwhile, and what this copy's last unit left undone; a master
    // table that the failure left closed is opened again.
    for (TTable* t : {&dm_.Table1, &dm_.Table5, &dm_.Table6, &dm_.Table7, &dm_.Table12})
        if (!t->active()) t->open();
    for (TTable* t : dm_.allTables())
        if (t->active() && t->state() == TableState::Browse) t->refresh();
}

void ServerChanges::poll() {
    if (QApplication::activeModalWidget()) return;
    try {
        if (!stores_->connectionLost())
            for (const std::string& file : stores_->takeChangedTables()) pending_.insert(lower(file));
    } catch (const std::exception&) {
        // The next action tells what went wrong with the connection.
    }
    if (stores_->connectionLost()) {
        // A closed socket reads as ready for ever: it is watched again once connected anew.
        if (notifier_) notifier_->setEnabled(false);
        return;
    }
    for (auto it = pending_.begin(); it != pending_.end();) {
        bool done = true;
        for (TTable* t : dm_.allTables()) {
            if (!t->active() || lower(t->tableName()) != *it) continue;
            if (t->state() != TableState::Browse) {
                done = false;   // refreshed once its edit is posted or cancelled
                continue;
            }
            try {
                t->refresh();
            } catch (const std::exception&) {
                // Shown when the user next works on the table.
            }
        }
        it = done ? pending_.erase(it) : std::next(it);
    }
}
