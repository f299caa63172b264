// make_database: creates the seven empty tables of a database in a directory, with --demo also fills them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <exception>
#include <string>

#include "data/schema.h"
#include "data/errors.h"
#include "data/pg_connection.h"
#include "data/server_schema.h"
#include "rules/document_tables.h"
#include "tools/database_copy.h"
#include "tools/demo_data.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void printUsage(std::FILE* to) {
    std::fputs(
        "Использование: make_database [--demo] КАТАЛОГ|ПОДКЛЮЧЕНИЕ\n"
        "  Создаёт в КАТАЛОГЕ пустые таблицы базы данных (TOVAR.DBF, client.DBF, sv_zakaz.DBF,\n"
        "  zakaz.DBF, post_r.dbf, FACTURA.DBF, SV_FACT.DBF) и таблицы для документов: ставки НДС\n"
        "  (nds.dbf), ОКЕИ (okei.dbf), ОКСМ (oksm.dbf), реквизиты фирмы, клиентов и фактур\n"
        "  (post_dop.dbf, client_d.dbf, zak_dop.dbf), доли ставок (SV_NDS.DBF). Существующие\n"
        "  таблицы не перезаписываются. Вместо каталога можно дать подключение к серверу\n"
        "  PostgreSQL (\"postgresql://пользователь@сервер/база\" или \"host=… dbname=…\").\n"
        "  --demo  заполнить таблицы примером: реквизиты фирмы, товары, клиенты, фактуры.\n",
        to);
}

// A database on a server is made in a folder of its own first and copied over in one
// transaction: a server that holds data already is refused, as a folder with tables is.
int makeOnServer(const std::string& connection, bool demo) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "make_database-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "make_database: не удалось создать временную папку\n");
        return kExitFailed;
    }
    const fs::path folder(pattern);
    int result = kExitOk;
    try {
        {
            PgConnection db(connection);
            if (!serverTables(db).empty())
                throw DatabaseError("На сервере уже есть таблицы программы (" + db.where() + "); они не перезаписываются");
        }
        createDatabase(folder.string() + "/");
        createMissingDocumentTables(folder.string() + "/");
        if (demo) fillDemoData(folder.string() + "/");
        copyDatabase({folder.string() + "/"}, {connection}, {});
        std::printf("База данных создана на сервере%s\n", demo ? " и заполнена примером" : "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_database: %s\n", e.what());
        result = kExitFailed;
    }
    fs::remove_all(folder, ec);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    bool demo = false;
    std::string directory;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return kExitOk;
        }
        if (arg == "--demo") {
            demo = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "make_database: неизвестный параметр %s\n", arg.c_str());
            printUsage(stderr);
            return kExitUsage;
        } else if (directory.empty() && !arg.empty()) {
            directory = arg;
        } else {
            printUsage(stderr);
            return kExitUsage;
        }
    }
    if (directory.empty()) {
        printUsage(stderr);
        return kExitUsage;
    }

    if (DatabaseLocation{directory}.isServer()) return makeOnServer(directory, demo);

    try {
        createDatabase(directory);
        createMissingDocumentTables(directory);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_database: %s\n", e.what());
        return kExitFailed;
    }
    if (demo) {
        try {
            fillDemoData(directory);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "make_database: демонстрационные данные не записаны: %s\n", e.what());
            return kExitFailed;
        }
    }
    std::printf("База данных создана в %s%s\n", directory.c_str(), demo ? " и заполнена примером" : "");
    return kExitOk;
}
