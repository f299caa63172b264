// make_database: creates the seven empty tables of a database in a directory, with --demo also fills them.
#include <cstdio>
#include <exception>
#include <string>

#include "data/schema.h"
#include "invoices/document_tables.h"
#include "tools/demo_data.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void printUsage(std::FILE* to) {
    std::fputs(
        "Использование: make_database [--demo] КАТАЛОГ\n"
        "  Создаёт в КАТАЛОГЕ пустые таблицы базы данных (TOVAR.DBF, client.DBF, sv_zakaz.DBF,\n"
        "  zakaz.DBF, post_r.dbf, FACTURA.DBF, SV_FACT.DBF) и таблицы для документов: ставки НДС\n"
        "  (nds.dbf), ОКЕИ (okei.dbf), ОКСМ (oksm.dbf), реквизиты фирмы, клиентов и фактур\n"
        "  (post_dop.dbf, client_d.dbf, zak_dop.dbf), доли ставок (SV_NDS.DBF). Существующие\n"
        "  таблицы не перезаписываются.\n"
        "  --demo  заполнить таблицы примером: реквизиты фирмы, товары, клиенты, фактуры.\n",
        to);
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
