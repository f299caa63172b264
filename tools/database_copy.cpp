// Copying a database between folders of dBase files and PostgreSQL servers, table by table and value by value.
#include "tools/database_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "data/codepage.h"
#include "data/dbf_file.h"
#include "data/dbf_header.h"
#include "data/errors.h"
#include "data/pg_connection.h"
#include "data/schema.h"
#include "data/server_schema.h"
#include "data/server_values.h"
#include "data/text_format.h"
#include "rules/document_tables.h"

namespace fs = std::filesystem;

namespace {

// A table's rows as values: each field's text in the copy's text form (UTF-8 text, a
// number's digits, yyyy-mm-dd, t or f), nullopt for a blank number, date or logical.
using Row = ServerRow;

struct TableData {
    ServerTable table;   // name, file, layout, code page
    std::vector<Row> rows;
};

// --- folders

std::vector<fs::path> tableFilesOf(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) throw DatabaseError("Папка " + folder.string() + " не найдена");
    std::vector<TableLayout> layouts = databaseLayouts();
    for (const TableLayout& l : documentTableLayouts()) layouts.push_back(l);
    for (const TableLayout& layout : layouts) {
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            std::string a = entry.path().filename().string(), b = layout.fileName;
            for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (a == b) files.push_back(entry.path());
        }
    }
    return files;
}

TableData readFolderTable(const fs::path& path, const CopyOptions& options) {
    auto file = DbfFile::open(path.string(), OpenMode::Shared);
    TableData data;
    data.table.fileName = path.filename().string();
    data.table.name = serverTableName(data.table.fileName);
    data.table.fields = file->fields();
    data.table.languageDriver = file->languageDriver();
    const CodePage& cp = file->codePage();
    const std::uint32_t count = file->recordCount();
    for (std::uint32_t r = 0; r < count; ++r) {
        if (file->isDeleted(r)) continue;
        Row row;
        row.reserve(data.table.fields.size());
        for (const FieldDef& f : data.table.fields)
            row.push_back(serverValueOf(file->field(r, f), f, cp, data.table.fileName, data.rows.size()));
        data.rows.push_back(std::move(row));
        if (options.progress && (r % 50000 == 0)) options.progress(data.table.fileName, r, count);
    }
    return data;
}

// Writes the table beside its place and renames it over it once it is on the disk.
void writeFolderTable(const fs::path& folder, const TableData& data) {
    std::vector<FieldDef> fields = data.table.fields;
    const CodePage& cp = CodePage::forLanguageDriver(data.table.languageDriver);
    const fs::path target = folder / data.table.fileName;
    std::string bytes = newDbfHeader(fields, cp, target.string());
    bytes.pop_back();   // the end-of-file mark goes after the records
    bytes[29] = static_cast<char>(data.table.languageDriver);
    const std::size_t headerSize = bytes.size();
    int recordLength = 1;
    for (const FieldDef& f : fields) recordLength += f.width;
    bytes.reserve(headerSize + data.rows.size() * static_cast<std::size_t>(recordLength) + 1);
    std::string record(static_cast<std::size_t>(recordLength), ' ');
    for (std::size_t r = 0; r < data.rows.size(); ++r) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            storeServerValue(data.rows[r][i], fields[i], cp, data.table.fileName, r, record.data() + 1 + fields[i].offset);
        bytes += record;
    }
    bytes += kDbfEofMark;
    stampDbfHeader(bytes.data(), static_cast<std::uint32_t>(data.rows.size()));

    const std::string temp = target.string() + ".~copy";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw DatabaseError("Не удалось записать таблицу " + target.string() + ": " + std::strerror(errno));
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            throw DatabaseError("Не удалось записать таблицу " + target.string() + ": " + std::strerror(error));
        }
        at += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw DatabaseError("Не удалось записать таблицу " + target.string() + ": " + std::strerror(synced ? errno : error));
    }
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// --- servers

std::string columnList(const ServerTable& t, bool withKeys) {
    std::string list;
    for (const FieldDef& f : t.fields) list += (list.empty() ? "" : ", ") + PgConnection::quoted(f.name);
    if (withKeys)
        for (const FieldDef& f : t.fields)
            if (f.type == 'C') list += ", " + PgConnection::quoted(sortKeyColumn(f));
    return list;
}

void writeServerTable(PgConnection& db, const TableData& data, const CopyOptions& options) {
    createServerTable(db, data.table);
    const CodePage& cp = CodePage::forLanguageDriver(data.table.languageDriver);
    std::string text;
    for (std::size_t r = 0; r < data.rows.size(); ++r) {
        const Row& row = data.rows[r];
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) text += '\t';
            appendCopyValue(text, row[i]);
        }
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (data.table.fields[i].type != 'C') continue;
            text += '\t';
            appendCopyValue(text, PgConnection::byteaText(cp.sortKey(row[i].value_or(std::string()))));
        }
        text += '\n';
    }
    try {
        db.copyIn("COPY " + PgConnection::quoted(data.table.name) + " (" + columnList(data.table, true) + ") FROM STDIN",
                  text);
    } catch (const ServerError& e) {
        throw DatabaseError("Таблица " + data.table.fileName + " не скопирована на сервер: " + e.what());
    }
    if (options.progress) options.progress(data.table.fileName, static_cast<long long>(data.rows.size()),
                                           static_cast<long long>(data.rows.size()));
}

TableData readServerTable(PgConnection& db, const ServerTable& table, const CopyOptions& options) {
    TableData data;
    data.table = table;
    db.copyOut("COPY (SELECT " + columnList(table, false) + " FROM " + PgConnection::quoted(table.name) +
                   " ORDER BY _rec) TO STDOUT",
               [&](std::string_view line) { data.rows.push_back(parseCopyRow(line, table.fields.size())); });
    for (Row& row : data.rows)
        if (row.size() != table.fields.size())
            throw DatabaseError("Таблица " + table.fileName + " на сервере не совпадает со своим описанием");
    if (options.progress) options.progress(table.fileName, static_cast<long long>(data.rows.size()),
                                           static_cast<long long>(data.rows.size()));
    return data;
}

}  // namespace

bool DatabaseLocation::isServer() const { return isConnectionString(text); }

long long copyDatabase(const DatabaseLocation& from, const DatabaseLocation& to, const CopyOptions& options) {
    // Everything is read first: a source that cannot be read leaves the target untouched.
    std::vector<TableData> tables;
    std::unique_ptr<PgConnection> source;
    if (from.isServer()) {
        source = std::make_unique<PgConnection>(from.text);
        source->exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        for (const ServerTable& t : serverTables(*source)) tables.push_back(readServerTable(*source, t, options));
        source->exec("COMMIT");
        if (tables.empty()) throw DatabaseError("На сервере нет таблиц программы (" + source->where() + ")");
    } else {
        for (const fs::path& file : tableFilesOf(from.text)) tables.push_back(readFolderTable(file, options));
        if (tables.empty()) throw DatabaseError("В папке " + from.text + " нет таблиц программы");
    }
    long long rows = 0;
    for (const TableData& t : tables) rows += static_cast<long long>(t.rows.size());

    if (to.isServer()) {
        PgConnection db(to.text);
        db.transaction([&] {
            ensureServerCatalogue(db);
            // Tables made anew under a copy of the program that works on them would pull its
            // records away: every copy must be gone first.
            const std::string others = lockHolders(db, {kDatabaseLockClass, kTableLockClass}, "", {});
            if (!others.empty() ||
                db.exec("SELECT pg_try_advisory_xact_lock(" + std::to_string(kDatabaseLockClass) + ", 0)").value(0, 0) != "t")
                throw DatabaseError("С базой данных на сервере работают другие копии программы: " +
                                    (others.empty() ? std::string("другое подключение") : others) +
                                    ". Закройте их и повторите копирование (" + db.where() + ")");
            if (!options.replace)
                for (const TableData& t : tables)
                    if (serverRowCount(db, t.table.name) > 0)
                        throw DatabaseError("Таблица " + t.table.name + " на сервере уже содержит данные (" + db.where() +
                                            "); чтобы заменить их, задайте --replace");
            for (const TableData& t : tables) writeServerTable(db, t, options);
        });
    } else {
        const fs::path folder(to.text);
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!fs::is_directory(folder)) throw DatabaseError("Папка " + to.text + " не создана: " + ec.message());
        if (!options.replace)
            for (const TableData& t : tables)
                if (fs::exists(folder / t.table.fileName))
                    throw DatabaseError("Таблица " + (folder / t.table.fileName).string() +
                                        " уже существует; чтобы заменить её, задайте --replace");
        // A table that is replaced is held for this copy alone while its new file takes its
        // place: one that another program has open stops the copy before anything is written.
        std::vector<std::unique_ptr<DbfFile>> held;
        for (const TableData& t : tables)
            if (fs::exists(folder / t.table.fileName))
                held.push_back(DbfFile::open((folder / t.table.fileName).string(), OpenMode::Exclusive));
        for (const TableData& t : tables) writeFolderTable(folder, t);
    }
    return rows;
}
