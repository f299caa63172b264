// The tables beside the seven of the database: the VAT rates, the unit and country classifiers, the further requisites of the firm, the clients and the invoices, the rate shares of a print; creating the missing ones, and reading and writing the record of one key.
#include "rules/document_tables.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "data/dbf_file.h"
#include "data/errors.h"
#include "data/table.h"

// The text files of the shipped tables, built into the program (generated from
// rules/shipped/*.csv).
std::string_view shippedTableText(std::string_view name);

namespace {

namespace fs = std::filesystem;

FieldDef C(const char* name, int width) { return {name, 'C', width, 0, 0}; }
FieldDef N(const char* name, int width, int decimals = 0) { return {name, 'N', width, decimals, 0}; }
FieldDef D(const char* name) { return {name, 'D', 8, 0, 0}; }

std::vector<TableLayout> makeLayouts() {
    return {
        {kVatRatesFile,
         {N("СТАВКА", 3), C("НАДПИСЬ", 12), D("С_ДАТЫ"), D("ПО_ДАТУ"), C("РЕЖИМЫ", 30), C("ОСНОВНАЯ", 30)}},
        {kUnitsFile, {C("КОД", 3), C("ОБОЗНАЧ", 12), C("НАИМЕН", 40), C("СИНОНИМЫ", 100)}},
        {kCountriesFile, {C("КОД", 3), C("НАИМЕН", 40), C("СИНОНИМЫ", 100)}},
        {kFirmDataFile,
         {N("ЗАПИСЬ", 6), C("ВИД", 1), C("КПП", 9), C("ОГРН", 15), D("ДАТА_ОГРН"), C("ЮР_АДРЕС", 200),
          C("РЕЖИМ", 4), C("ОКПО", 10)}},
        {kClientDataFile,
         {N("КОД_КЛ", 8), C("КПП", 9), C("ЮР_АДРЕС", 200), C("ГРУЗОПОЛ", 100), C("ГРУЗ_АДР", 200)}},
        {kInvoiceDataFile,
         {N("ЗАКАЗ", 10), C("ОТГР_ДОК", 60), C("ПЛАТ_НОМ", 20), D("ПЛАТ_ДАТА"), C("АВАНС", 200), C("ДОГ_НОМ", 30),
          D("ДОГ_ДАТА"), C("ГОСКОНТР", 25)}},
        {kRateSharesFile, {N("СТАВКА", 3), C("НАДПИСЬ", 12), N("С_НДС", 15, 2), N("НДС", 15, 2)}},
    };
}

const char* shippedTextName(std::string_view fileName) {
    if (fileName == kVatRatesFile) return "vat_rates";
    if (fileName == kUnitsFile) return "units";
    if (fileName == kCountriesFile) return "countries";
    return nullptr;
}

std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(';', start);
        parts.emplace_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Opens a table of the directory (no hooks, physical order).
void openTable(TTable& table, const std::string& directory, const std::string& fileName) {
    table.setDatabaseName(directory);
    table.setTableName(fileName);
    table.open();
}

bool exists(const std::string& directory, const char* fileName) {
    TTable probe("probe");
    probe.setDatabaseName(directory);
    probe.setTableName(fileName);
    return probe.exists();
}

// Goes to the record of `key`; false when there is none.
bool findKey(TTable& table, const char* keyField, std::int64_t key) {
    TField& field = table.fieldByName(keyField);
    for (table.first(); !table.eof(); table.next())
        if (field.asInteger() == key) return true;
    return false;
}

void syncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void createTable(const std::string& directory, const TableLayout& layout) {
    const fs::path target = fs::path(directory) / layout.fileName;
    const std::string building = target.string() + ".~make";
    std::error_code ec;
    fs::remove(building, ec);   // what an interrupted start left
    DbfFile::create(building, layout.fields, kNewTableCodePage);
    {
        TTable table("building");
        openTable(table, directory, fs::path(building).filename().string());
        for (const FieldTexts& record : shippedRecords(layout.fileName)) {
            table.append();
            for (const auto& [field, text] : record) table.fieldByName(field).setAsString(text);
            table.post();
        }
        table.close();
    }
    syncPath(building, O_RDONLY);
    fs::rename(building, target, ec);
    if (ec) throw DatabaseError("Не удалось создать таблицу " + target.string() + ": " + ec.message());
    syncPath(directory, O_RDONLY | O_DIRECTORY);
}

}  // namespace

const std::vector<TableLayout>& documentTableLayouts() {
    static const std::vector<TableLayout> layouts = makeLayouts();
    return layouts;
}

std::vector<FieldTexts> shippedRecords(std::string_view fileName) {
    std::vector<FieldTexts> records;
    const char* name = shippedTextName(fileName);
    if (!name) return records;
    std::string_view text = shippedTableText(name);
    std::vector<std::string> names;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        std::vector<std::string> values = splitFields(line);
        if (names.empty()) {
            names = std::move(values);
            continue;
        }
        FieldTexts record;
        for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) record[names[i]] = values[i];
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<std::string> createMissingDocumentTables(const std::string& directory) {
    std::vector<std::string> created;
    for (const TableLayout& layout : documentTableLayouts()) {
        if (exists(directory, layout.fileName.c_str())) continue;
        createTable(directory, layout);
        created.push_back(layout.fileName);
    }
    return created;
}

FieldTexts readKeyedRecord(const std::string& directory, const char* fileName, const char* keyField,
                           std::int64_t key) {
    FieldTexts values;
    if (!exists(directory, fileName)) return values;
    TTable table("keyed");
    openTable(table, directory, fileName);
    if (!findKey(table, keyField, key)) return values;
    for (int i = 0; i < table.fieldCount(); ++i) values[table.field(i).fieldName()] = table.field(i).asString();
    return values;
}

void writeKeyedRecord(const std::string& directory, const char* fileName, const char* keyField, std::int64_t key,
                      const FieldTexts& values) {
    TTable table("keyed");
    openTable(table, directory, fileName);
    if (findKey(table, keyField, key)) {
        table.edit();
    } else {
        table.append();
        table.fieldByName(keyField).setAsInteger(key);
    }
    for (const auto& [field, text] : values)
        if (field != keyField) table.fieldByName(field).setAsString(text);
    table.post();
}

void removeKeyedRecord(const std::string& directory, const char* fileName, const char* keyField, std::int64_t key) {
    if (!exists(directory, fileName)) return;
    TTable table("keyed");
    openTable(table, directory, fileName);
    while (findKey(table, keyField, key)) table.deleteRecord();
}
