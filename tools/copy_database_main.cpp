// copy_database: copies a database between a folder of table files and a PostgreSQL server, either way (or folder to folder, server to server).
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "tools/database_copy.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void printUsage(std::FILE* to) {
    std::fputs(
        "Использование: copy_database [--replace] ОТКУДА КУДА\n"
        "  Копирует таблицы базы данных. ОТКУДА и КУДА — папка с таблицами или подключение к\n"
        "  серверу PostgreSQL (\"postgresql://пользователь@сервер/база\" или \"host=… dbname=…\").\n"
        "  Пароль берётся из PGPASSWORD или ~/.pgpass. На сервере копия пишется одной\n"
        "  транзакцией; схема создаётся, если её нет.\n"
        "  --replace  заменить таблицы, которые уже есть и содержат данные.\n",
        to);
}

}  // namespace

int main(int argc, char** argv) {
    DatabaseLocation from, to;
    CopyOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return kExitOk;
        }
        if (arg == "--replace") {
            options.replace = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "copy_database: неизвестный параметр %s\n", arg.c_str());
            printUsage(stderr);
            return kExitUsage;
        } else if (from.text.empty() && !arg.empty()) {
            from.text = arg;
        } else if (to.text.empty() && !arg.empty()) {
            to.text = arg;
        } else {
            printUsage(stderr);
            return kExitUsage;
        }
    }
    if (from.text.empty() || to.text.empty()) {
        printUsage(stderr);
        return kExitUsage;
    }
    // Progress goes to a terminal only, on one line that is written over.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    if (terminal)
        options.progress = [](const std::string& table, long long done, long long total) {
            std::fprintf(stderr, "\r%-16s %lld из %lld", table.c_str(), done, total);
            if (done == total) std::fputc('\n', stderr);
            std::fflush(stderr);
        };
    try {
        const long long rows = copyDatabase(from, to, options);
        std::printf("Скопировано записей: %lld\n", rows);
    } catch (const std::exception& e) {
        if (terminal) std::fputc('\n', stderr);
        std::fprintf(stderr, "copy_database: %s\n", e.what());
        return kExitFailed;
    }
    return kExitOk;
}
