// The firm's own requisites (the requisites table and its further requisites): a new record, and saving with the reread to the first record.
#pragma once

#include "rules/document_tables.h"

class TDM;

// Appends an empty requisites record; it stays in the insert state, all fields blank, until it
// is saved. Moving to another record without typing into it drops it again.
void newRequisites(TDM& dm);

// Saves the record being edited or added, and with it, when given, the firm's further
// requisites (saveFirmData: checked first, so that a КПП or ОГРН refused saves nothing); then
// closes the requisites table and opens it again, so that its first record is current (and
// printed) whichever was current before. A failing save ends here, with the table as it was.
void saveRequisites(TDM& dm, const FieldTexts* firmData = nullptr);
