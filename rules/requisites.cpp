// The firm's own requisites (the requisites table): a new record, and saving with the reread to the first record.
#include "rules/requisites.h"

#include "data/data_module.h"
#include "data/table.h"

void newRequisites(TDM& dm) { dm.Table12.append(); }

void saveRequisites(TDM& dm) {
    TTable& requisites = dm.Table12;
    if (requisites.state() == TableState::Edit || requisites.state() == TableState::Insert) requisites.post();
    requisites.close();
    requisites.open();
}
