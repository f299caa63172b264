// The firm's own requisites (the requisites table): a new record, and saving with the reread to the first record.
#pragma once

class TDM;

// Appends an empty requisites record; it stays in the insert state, all fields blank, until it
// is saved. Moving to another record without typing into it drops it again.
void newRequisites(TDM& dm);

// Saves the record being edited or added, then closes the requisites table and opens it
// again, so that its first record is current (and printed) whichever was current before. A
// failing save ends here, with the table as it was.
void saveRequisites(TDM& dm);
