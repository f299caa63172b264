// Backups of a database: every table of the program in one .zip file, checked by reading it back, and bringing such a copy back in place of the tables.
#pragma once

#include <string>
#include <vector>

#include "data/errors.h"
#include "data/text_format.h"

class TDM;

// What a long backup or restore tells the window showing its progress.
class BackupProgress {
public:
    virtual ~BackupProgress() = default;
    // `done` of the whole work, from 0 to 1. Returns false when the user asked to stop.
    virtual bool advance(double done) = 0;
};

// The user stopped the work; nothing was changed and no file was left.
class BackupCancelled : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// "invoices-2027-01-03.zip"
std::string backupFileName(const Date& day);

// Writes every table of the program that lies in `databaseDirectory` into the archive
// `archivePath` (replacing a file of that name only once the new one is whole), then reads the
// archive back and checks every table in it. The tables are held shared meanwhile, so that no
// other program empties or packs one of them halfway; a table this program itself holds
// exclusively (the data module's, after a clearing) is read as it is, since nothing else can
// write it. A pack being written on a helper thread is waited for first. Throws DatabaseError
// with the user's message (a table held by another program, a folder without tables, a write
// that failed: a full disk), BackupCancelled when `progress` asked to stop; in every such case
// no archive and no part of one is left. Returns the names of the tables written.
std::vector<std::string> makeBackup(TDM& dm, const std::string& databaseDirectory, const std::string& archivePath,
                                    BackupProgress* progress = nullptr);

// The folder inside the database folder that a restore on `day` keeps the tables it
// replaced in: "before-restore-2027-01-03/", or with "-2", "-3"… when that one exists.
std::string restoreKeepFolder(const std::string& databaseDirectory, const Date& day);

// The question asked before a restore.
std::string restoreQuestion(const std::string& archivePath, const std::string& keepFolder);

// Puts the tables of the archive in place of the tables in `databaseDirectory`. The archive
// must be a copy of this program's tables: every entry a table of the program by its bare
// name (no folder, no path that climbs out), none twice, the five master tables there, each
// whole (its check sum) and of the program's layout; otherwise DatabaseError names what is
// wrong and nothing is changed. The data module's tables are closed first (the caller opens
// them again) and lose their exclusive flag; every table file in the folder is then held
// exclusively, so another program that has one open stops the restore before anything is
// changed. The archive's tables are written beside their tables, the current tables copied
// into `keepFolder` (made now), and each new table then takes its table's place with one
// rename. Stopped halfway (a failure, BackupCancelled), it leaves the old tables. Returns the
// names of the tables put in place.
std::vector<std::string> restoreBackup(TDM& dm, const std::string& databaseDirectory, const std::string& archivePath,
                                       const std::string& keepFolder, BackupProgress* progress = nullptr);
