// The one guard through which every handler runs: table and conversion errors end up in the error box.
#include "widgets/guard.h"

#include <exception>

#include "data/errors.h"
#include "data/table.h"
#include "widgets/message_box.h"

namespace {

ConnectionKeeper* keeper = nullptr;

// A post or deletion that another copy's change refused: the record may be shown as it is
// now, dropping what was typed into it, or kept being edited.
void showChangedElsewhere(const RecordChangedElsewhere& e) {
    TTable* table = e.table();
    const bool editing = table && table->active() &&
                         (table->state() == TableState::Edit || table->state() == TableState::Insert);
    if (!table || !table->active()) return appMessages().showError(e.what());
    if (!appMessages().askYesNo(std::string(e.what()) + (editing ? "\n\nПоказать запись такой, какая она теперь? Набранное в ней будет отменено."
                                                                 : "\n\nПоказать таблицу такой, какая она теперь?")))
        return;
    if (editing) table->cancel();
    table->refresh();
}

// The failure, and when the server's connection is gone, the offer to connect again.
void showDatabaseError(const DatabaseError& e) {
    if (const auto* changed = dynamic_cast<const RecordChangedElsewhere*>(&e)) {
        try {
            return showChangedElsewhere(*changed);
        } catch (const std::exception& again) {
            return appMessages().showError(again.what());
        }
    }
    if (!keeper || !keeper->lost()) return appMessages().showError(e.what());
    if (!appMessages().askYesNo(std::string(e.what()) +
                                "\n\nПодключиться к серверу снова? Набранное в открытой записи сохранится.")) return;
    try {
        keeper->reconnect();
        appMessages().showMessage("Подключение к серверу восстановлено. Повторите действие.");
    } catch (const std::exception& again) {
        appMessages().showError(std::string("Подключиться снова не удалось: ") + again.what());
    }
}

}  // namespace

void setConnectionKeeper(ConnectionKeeper* k) { keeper = k; }

bool guard(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const DatabaseError& e) {
        showDatabaseError(e);
    } catch (const ConvertError& e) {
        appMessages().showError(e.what());
    } catch (const std::exception& e) {
        appMessages().showError(e.what());
    }
    return false;
}
