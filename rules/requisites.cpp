// The firm's own requisites (the requisites table and its further requisites): a new record, and saving with the reread to the first record.
#include "rules/requisites.h"

#include "data/data_module.h"
#include "data/table.h"
#include "rules/document_requisites.h"

void newRequisites(TDM& dm) { dm.Table12.append(); }

void saveRequisites(TDM& dm, const FieldTexts* firmData) {
    TTable& requisites = dm.Table12;
    if (firmData) checkFirmData(*firmData);
    // The requisites and the firm's further requisites are one unit.
    dm.runAsOne([&] {
        if (requisites.state() == TableState::Edit || requisites.state() == TableState::Insert) requisites.post();
        if (firmData && requisites.active() && !requisites.isEmpty()) saveFirmData(dm, *firmData);
    });
    requisites.close();
    requisites.open();
}
