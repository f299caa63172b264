// Small builders of test databases: rows put in through the table component's text forms, columns read back.
#pragma once

#include <string>
#include <utility>
#include <vector>

class TDM;
class TTable;

// One record as pairs of field name and the field's text form ("ЗАКАЗ", "3").
using Row = std::vector<std::pair<std::string, std::string>>;

// Appends a record to an open table (its hooks run), puts it into the edit state if the hooks
// left it saved, sets the fields from their texts and posts it.
void appendRecord(TTable& table, const Row& row);

// Appends rows to a table file through a bare table component, so no key numbering runs:
// each row says its keys itself.
void fillTable(const std::string& directory, const std::string& fileName, const std::vector<Row>& rows);

// The text forms of one field of the live records of a file, in the file's order.
std::vector<std::string> fileColumn(const std::string& directory, const std::string& fileName,
                                    const std::string& field);

// The text forms of one field over the table's view, in its active order. The current
// record stays current.
std::vector<std::string> viewColumn(TTable& table, const std::string& field);

// Gives every table of the module the directory and opens the five master tables, as the
// program start does; the print tables stay closed.
void openMasterTables(TDM& dm, const std::string& directory);
