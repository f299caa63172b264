// The one guard through which every handler runs: table and conversion errors end up in the error box.
#include "widgets/guard.h"

#include <exception>

#include "data/errors.h"
#include "widgets/message_box.h"

bool guard(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const DatabaseError& e) {
        appMessages().showError(e.what());
    } catch (const ConvertError& e) {
        appMessages().showError(e.what());
    } catch (const std::exception& e) {
        appMessages().showError(e.what());
    }
    return false;
}
