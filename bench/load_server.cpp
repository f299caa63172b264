// Several copies of the program writing invoices at once on one server database, each a process of its own driving the invoice rules, beside one copy on a folder of table files: invoices per second, the times of a line's post and of the total, and the checks that no key was given twice, no total disagrees with its lines and no update was lost.
//
//   load_server [--copies N] [--duration S] CONNINFO FOLDER
//
// Both databases must hold the program's tables (make_database --demo). The server is driven
// by N copies (8 by default), then the folder by one copy (a folder allows one copy of the
// program), each for S seconds (60 by default). A copy writes invoices as the user does: a new
// invoice, one to five lines each with a good copied in and its quantity posted, the total;
// now and then it adds a client or a good, and adds one to a counter that every copy keeps in
// one shared goods record, reading it again and retrying when another copy wrote it first.
// The exit status is 1 when a check failed or a copy met an error.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "baseline.h"
#include "data/data_module.h"
#include "data/data_source.h"
#include "data/errors.h"
#include "data/pg_connection.h"
#include "data/text_format.h"
#include "rules/database_lock.h"
#include "rules/invoice_rules.h"
#include "rules/server_folder.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kChangedByOther = "Запись изменена другим пользователем";
constexpr const char* kCounterName = "Счётчик нагрузочного теста";

double microsecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// A database as a copy of the program opens it: a server's through the private folder of its
// print tables, a folder's under the lock of its one copy; the master tables open.
class OpenedDatabase {
public:
    explicit OpenedDatabase(const std::string& database) {
        if (isConnectionString(database)) {
            server_.emplace(database);
            directory_ = server_->folder();
        } else {
            directory_ = database.ends_with('/') ? database : database + "/";
            lock_.emplace(directory_);
        }
        dm_ = std::make_unique<TDM>();
        DM = dm_.get();
        for (TTable* t : {&dm_->Table1, &dm_->Table5, &dm_->Table6, &dm_->Table7, &dm_->Table12, &dm_->Table11, &dm_->Table14})
            t->setDatabaseName(directory_);
        for (TTable* t : {&dm_->Table1, &dm_->Table5, &dm_->Table6, &dm_->Table7, &dm_->Table12}) t->open();
    }
    ~OpenedDatabase() { DM = nullptr; }
    TDM& dm() { return *dm_; }
    const std::string& directory() const { return directory_; }

private:
    std::optional<ServerFolder> server_;
    std::optional<DatabaseLock> lock_;
    std::string directory_;
    std::unique_ptr<TDM> dm_;   // goes before the folder whose stores it reads
};

// What the invoice tab does when the key shown changes: narrows the lines to that invoice.
class InvoiceChange final : public DataLink {
public:
    explicit InvoiceChange(InvoiceRules& rules) : rules_(rules) { setDataSource(&rules.dm().DataSource6); }
    ~InvoiceChange() override { setDataSource(nullptr); }
    void activeChanged() override { shown(); }
    void dataSetChanged() override { shown(); }
    void dataSetScrolled() override { shown(); }
    void recordChanged(const TField*) override { shown(); }

private:
    void shown() {
        TTable* header = dataSet();
        const std::string text = header && header->active() && !header->isEmpty() ? header->fieldByName("ЗАКАЗ").asString() : "";
        if (text == text_) return;
        text_ = text;
        rules_.narrowLinesToInvoice(text);
    }
    InvoiceRules& rules_;
    std::string text_;
};

// What one copy did in its time, and how long its steps took (microseconds).
struct CopyReport {
    long long invoices = 0, lines = 0, goods = 0, clients = 0, increments = 0, retries = 0, failures = 0;
    double seconds = 0;
    std::vector<double> linePost, total, newInvoice, increment;
    int status = 0;   // the process's exit status
};

void printSamples(const char* name, const std::vector<double>& samples) {
    std::printf("%s", name);
    for (double s : samples) std::printf(" %.0f", s);
    std::printf("\n");
}

// One copy: opens the database, says "ready", waits for a byte on its input, then writes for
// `seconds` and prints what it did.
int runCopy(const std::string& database, int id, double seconds, long long counterKey) {
    OpenedDatabase db(database);
    TDM& dm = db.dm();
    InvoiceRules rules(dm, db.directory());
    InvoiceChange invoiceChange(rules);
    std::mt19937 random(static_cast<unsigned>(id) * 7919u + 17u);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    CopyReport r;

    TTable& goods = dm.Table1;
    // A good other than the counter, current in the goods table.
    auto pickGood = [&] {
        goods.setIndexFieldNames("ТОВАР");
        const int n = goods.recordCount();
        do goods.moveTo(below(n));
        while (goods.fieldByName("ТОВАР").asInteger() == counterKey);
    };
    auto oneInvoice = [&] {
        TTable& header = dm.Table6;
        TTable& lines = dm.Table7;
        Clock::time_point t = Clock::now();
        rules.newInvoice(today());
        r.newInvoice.push_back(microsecondsSince(t));
        const std::int64_t key = header.fieldByName("ЗАКАЗ").asInteger();
        const int count = 1 + below(5);
        for (int i = 0; i < count; ++i) {
            if (i > 0) rules.addLine();
            if (lines.fieldByName("ЗАКАЗ").asInteger() != key)
                throw DatabaseError("Текущая строка не из новой фактуры " + std::to_string(key));
            pickGood();
            rules.copyGoodToLine();
            lines.edit();
            lines.fieldByName("КОЛ_ВО").setAsInteger(1 + below(20));
            t = Clock::now();
            lines.post();
            r.linePost.push_back(microsecondsSince(t));
        }
        t = Clock::now();
        rules.totalAction();
        r.total.push_back(microsecondsSince(t));
        ++r.invoices;
        r.lines += count;
    };
    auto addClientOrGood = [&] {
        const std::string tag = std::to_string(id) + "-" + std::to_string(r.goods + r.clients + 1);
        if (below(2) == 0) {
            TTable& clients = dm.Table5;
            clients.append();   // saved at once with the next КОД_КЛ
            clients.edit();
            clients.fieldByName("КЛИЕНТ").setAsString("ООО «Нагрузка " + tag + "»");
            clients.fieldByName("ГОРОД").setAsString("Москва");
            clients.post();
            ++r.clients;
        } else {
            pickGood();
            const std::string rate = goods.fieldByName("НДС").asString();
            goods.append();   // saved at once with the next ТОВАР
            goods.edit();
            goods.fieldByName("ОПИСАНИЕ").setAsString("Товар нагрузки " + tag);
            goods.fieldByName("ЕД_ИЗМ").setAsString("шт");
            goods.fieldByName("НДС").setAsString(rate);
            goods.fieldByName("Ц_РЕАЛ").setAsInteger(100 + below(900));
            goods.post();
            ++r.goods;
        }
    };
    // Read, add one, write; a write refused because another copy wrote the record first reads
    // it again and tries again.
    auto increment = [&] {
        const Clock::time_point t = Clock::now();
        for (;;) {
            goods.setIndexFieldNames("ТОВАР");
            if (!goods.findKey({std::to_string(counterKey)})) throw DatabaseError("Нет товара-счётчика " + std::to_string(counterKey));
            goods.edit();
            TField& value = goods.fieldByName("Ц_ПОСТ");
            value.setAsInteger(value.asInteger() + 1);
            try {
                goods.post();
                break;
            } catch (const DatabaseError& e) {
                if (std::string(e.what()).find(kChangedByOther) == std::string::npos) throw;
                goods.cancel();
                goods.refresh();
                ++r.retries;
            }
        }
        r.increment.push_back(microsecondsSince(t));
        ++r.increments;
    };

    std::printf("ready\n");
    std::fflush(stdout);
    char go = 0;
    if (::read(STDIN_FILENO, &go, 1) != 1) return 1;

    const Clock::time_point start = Clock::now();
    const auto until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < until) {
        try {
            oneInvoice();
            if (below(8) == 0) addClientOrGood();
            if (below(3) == 0) increment();
        } catch (const std::exception& e) {
            if (++r.failures <= 5) std::fprintf(stderr, "copy %d: %s\n", id, e.what());
            for (TTable* t : {&dm.Table1, &dm.Table5, &dm.Table6, &dm.Table7})
                if (t->active() && t->state() != TableState::Browse) t->cancel();
        }
    }
    r.seconds = microsecondsSince(start) / 1e6;
    std::printf("result %lld %lld %lld %lld %lld %lld %lld %.6f\n", r.invoices, r.lines, r.goods, r.clients, r.increments,
                r.retries, r.failures, r.seconds);
    printSamples("post", r.linePost);
    printSamples("total", r.total);
    printSamples("new", r.newInvoice);
    printSamples("increment", r.increment);
    std::fflush(stdout);
    return 0;
}

// --- the driver

struct Child {
    pid_t pid = -1;
    int input = -1, output = -1;
};

Child spawnCopy(const std::vector<std::string>& arguments) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw DatabaseError("pipe: " + systemError(errno));
    std::vector<std::string> words{"/proc/self/exe"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    Child c;
    const int failed = ::posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (failed != 0) throw DatabaseError("posix_spawn: " + systemError(failed));
    c.input = in[1];
    c.output = out[0];
    return c;
}

// Reads a line of the child's output; empty at its end.
std::string readLine(int fd) {
    std::string line;
    char ch = 0;
    while (::read(fd, &ch, 1) == 1 && ch != '\n') line += ch;
    return line;
}

std::string readAll(int fd) {
    std::string all;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        all.append(buffer, static_cast<std::size_t>(n));
    }
    return all;
}

CopyReport parseReport(const std::string& text) {
    CopyReport r;
    r.failures = -1;   // no result line: the copy did not finish
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "result") {
            words >> r.invoices >> r.lines >> r.goods >> r.clients >> r.increments >> r.retries >> r.failures >> r.seconds;
            continue;
        }
        std::vector<double>* to = kind == "post" ? &r.linePost : kind == "total" ? &r.total : kind == "new" ? &r.newInvoice
                                : kind == "increment" ? &r.increment : nullptr;
        if (!to) continue;
        double v = 0;
        while (words >> v) to->push_back(v);
    }
    return r;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

// The tables' rows as a new copy reads them.
struct Census {
    long long headers = 0, lines = 0, goods = 0, clients = 0;
    long long counter = 0;
    std::vector<std::string> faults;
};

Census takeCensus(const std::string& database, long long counterKey) {
    OpenedDatabase db(database);
    TDM& dm = db.dm();
    Census c;
    auto keysOf = [&](TTable& t, const char* field, const char* what) {
        std::set<long long> seen;
        long long twice = 0;
        for (t.first(); !t.eof(); t.next())
            if (!seen.insert(t.fieldByName(field).asInteger()).second) ++twice;
        if (twice) c.faults.push_back(std::to_string(twice) + " " + what + " given twice");
        return static_cast<long long>(t.recordCount());
    };
    for (TTable* t : {&dm.Table1, &dm.Table5, &dm.Table6, &dm.Table7}) {
        t->setFiltered(false);
        t->setIndexFieldNames("");
    }
    c.goods = keysOf(dm.Table1, "ТОВАР", "ТОВАР");
    c.clients = keysOf(dm.Table5, "КОД_КЛ", "КОД_КЛ");
    c.headers = keysOf(dm.Table6, "ЗАКАЗ", "ЗАКАЗ");
    keysOf(dm.Table6, "НОМЕР_Ф", "НОМЕР_Ф");
    // Each invoice's total against the sum of its lines, in kopecks.
    std::map<long long, long long> sums, lineCounts;
    for (dm.Table7.first(); !dm.Table7.eof(); dm.Table7.next()) {
        const long long key = dm.Table7.fieldByName("ЗАКАЗ").asInteger();
        sums[key] += std::llround(dm.Table7.fieldByName("СУММА").asFloat() * 100);
        ++lineCounts[key];
    }
    c.lines = dm.Table7.recordCount();
    long long wrong = 0, bare = 0;
    for (dm.Table6.first(); !dm.Table6.eof(); dm.Table6.next()) {
        const long long key = dm.Table6.fieldByName("ЗАКАЗ").asInteger();
        if (!lineCounts.count(key)) ++bare;
        const long long total = std::llround(dm.Table6.fieldByName("СУМ_С_НДС").asFloat() * 100);
        if (total != sums[key]) {
            if (++wrong <= 3)
                c.faults.push_back("invoice " + std::to_string(key) + ": total " + dm.Table6.fieldByName("СУМ_С_НДС").asString() +
                                   ", its lines " + std::to_string(sums[key] / 100.0));
        }
    }
    if (wrong) c.faults.push_back(std::to_string(wrong) + " invoices whose total is not the sum of their lines");
    if (bare) c.faults.push_back(std::to_string(bare) + " invoices without a line");
    dm.Table1.setIndexFieldNames("ТОВАР");
    if (counterKey > 0 && dm.Table1.findKey({std::to_string(counterKey)}))
        c.counter = dm.Table1.fieldByName("Ц_ПОСТ").asInteger();
    return c;
}

// The good that holds the shared counter, 0 at first; returns its key.
long long addCounter(const std::string& database) {
    OpenedDatabase db(database);
    TTable& goods = db.dm().Table1;
    goods.append();
    goods.edit();
    goods.fieldByName("ОПИСАНИЕ").setAsString(kCounterName);
    goods.fieldByName("Ц_ПОСТ").setAsInteger(0);
    goods.post();
    return goods.fieldByName("ТОВАР").asInteger();
}

struct RunResult {
    std::string database;
    int copies = 0;
    std::vector<CopyReport> reports;
    std::vector<std::string> faults;
    long long invoices = 0, increments = 0, retries = 0, failures = 0, goods = 0, clients = 0;
    double seconds = 0;
    std::vector<double> linePost, total, newInvoice, increment;
};

RunResult runLoad(const std::string& database, int copies, double seconds) {
    RunResult run;
    run.database = database;
    run.copies = copies;
    const Census before = takeCensus(database, 0);
    run.faults = before.faults;
    const long long counterKey = addCounter(database);

    std::vector<Child> children;
    for (int i = 0; i < copies; ++i)
        children.push_back(spawnCopy({"--copy", std::to_string(i + 1), "--duration", std::to_string(seconds), "--counter",
                                      std::to_string(counterKey), database}));
    for (Child& c : children)
        if (readLine(c.output) != "ready") run.faults.push_back("a copy did not start");
    for (Child& c : children) {
        if (::write(c.input, "g", 1) != 1) run.faults.push_back("a copy was not started");
        ::close(c.input);
    }
    for (Child& c : children) {
        CopyReport r = parseReport(readAll(c.output));
        ::close(c.output);
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        r.status = status;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || r.failures < 0)
            run.faults.push_back("a copy ended with status " + std::to_string(status));
        run.reports.push_back(std::move(r));
    }
    long long lines = 0;
    for (const CopyReport& r : run.reports) {
        run.invoices += r.invoices;
        lines += r.lines;
        run.goods += r.goods;
        run.clients += r.clients;
        run.increments += r.increments;
        run.retries += r.retries;
        run.failures += std::max(r.failures, 0LL);
        run.seconds = std::max(run.seconds, r.seconds);
        for (auto [to, from] : {std::pair{&run.linePost, &r.linePost}, {&run.total, &r.total}, {&run.newInvoice, &r.newInvoice},
                                {&run.increment, &r.increment}})
            to->insert(to->end(), from->begin(), from->end());
    }
    if (run.failures) run.faults.push_back(std::to_string(run.failures) + " actions failed (their messages above)");

    const Census after = takeCensus(database, counterKey);
    run.faults.insert(run.faults.end(), after.faults.begin(), after.faults.end());
    auto expect = [&](const char* what, long long got, long long wanted) {
        if (got != wanted)
            run.faults.push_back(std::string(what) + ": " + std::to_string(got) + " in the tables, " + std::to_string(wanted) +
                                 " written");
    };
    expect("invoices", after.headers, before.headers + run.invoices);
    expect("invoice lines", after.lines, before.lines + lines);
    expect("goods", after.goods, before.goods + 1 + run.goods);
    expect("clients", after.clients, before.clients + run.clients);
    expect("the shared counter (a lost update)", after.counter, run.increments);
    return run;
}

std::string ms(const std::vector<double>& samples) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f / %.3f", median(samples) / 1e3, percentile(samples, 0.99) / 1e3);
    return text;
}

void printRuns(const RunResult& server, const RunResult& folder) {
    auto rate = [](const RunResult& r) { return r.seconds > 0 ? static_cast<double>(r.invoices) / r.seconds : 0.0; };
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::vector<double> perCopy;
    for (const CopyReport& r : server.reports) perCopy.push_back(r.seconds > 0 ? static_cast<double>(r.invoices) / r.seconds : 0);
    std::sort(perCopy.begin(), perCopy.end());
    const double folderRate = rate(folder);
    std::printf("%-44s %26s %18s %8s\n", "", ("server, " + std::to_string(server.copies) + " copies").c_str(), "folder, 1 copy",
                "ratio");
    std::printf("%-44s %26.1f %18.1f %8.2f\n", "invoices per second, all copies", rate(server), folderRate,
                ratio(rate(server), folderRate));
    char span[64];
    std::snprintf(span, sizeof span, "%.1f (%.1f..%.1f)", median(perCopy), perCopy.empty() ? 0 : perCopy.front(),
                  perCopy.empty() ? 0 : perCopy.back());
    std::printf("%-44s %26s %18.1f %8.2f\n", "invoices per second, a copy (median, range)", span, folderRate,
                ratio(median(perCopy), folderRate));
    auto row = [&](const char* what, const std::vector<double>& a, const std::vector<double>& b) {
        std::printf("%-44s %26s %18s %8.1f\n", what, ms(a).c_str(), ms(b).c_str(), ratio(percentile(a, 0.99), percentile(b, 0.99)));
    };
    row("post of a line, ms (median / p99)", server.linePost, folder.linePost);
    row("total action, ms (median / p99)", server.total, folder.total);
    // Whether the total's time grows with the tables: its median over the first tenth of the
    // run and over the last.
    auto tenths = [](const RunResult& r) {
        std::vector<double> first, last;
        for (const CopyReport& c : r.reports) {
            const std::size_t n = c.total.size() / 10;
            first.insert(first.end(), c.total.begin(), c.total.begin() + static_cast<std::ptrdiff_t>(n));
            last.insert(last.end(), c.total.end() - static_cast<std::ptrdiff_t>(n), c.total.end());
        }
        char text[64];
        std::snprintf(text, sizeof text, "%.3f -> %.3f", median(first) / 1e3, median(last) / 1e3);
        return std::string(text);
    };
    std::printf("%-44s %26s %18s\n", "total action, ms (first -> last tenth)", tenths(server).c_str(), tenths(folder).c_str());
    row("new invoice, ms (median / p99)", server.newInvoice, folder.newInvoice);
    row("counter increment with retries, ms", server.increment, folder.increment);
    std::printf("%-44s %26lld %18lld\n", "invoices written", server.invoices, folder.invoices);
    std::printf("%-44s %26s %18s\n", "goods / clients added",
                (std::to_string(server.goods) + " / " + std::to_string(server.clients)).c_str(),
                (std::to_string(folder.goods) + " / " + std::to_string(folder.clients)).c_str());
    std::printf("%-44s %26s %18s\n", "counter increments (retries after a refusal)",
                (std::to_string(server.increments) + " (" + std::to_string(server.retries) + ")").c_str(),
                (std::to_string(folder.increments) + " (" + std::to_string(folder.retries) + ")").c_str());
    std::printf("(ratio: server / folder; for the times, of the p99)\n");
    for (const RunResult* r : {&server, &folder}) {
        std::printf("checks on %s: keys ЗАКАЗ, НОМЕР_Ф, ТОВАР, КОД_КЛ unique; totals equal to their lines; rows as written; counter "
                    "equal to the increments: %s\n",
                    r == &server ? "the server" : "the folder", r->faults.empty() ? "ok" : "FAILED");
        for (const std::string& f : r->faults) std::printf("  %s\n", f.c_str());
    }
}

int usage() {
    std::fprintf(stderr, "usage: load_server [--copies N] [--duration SECONDS] CONNINFO FOLDER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int copies = 8, copyId = 0;
    double seconds = 60;
    long long counterKey = 0;
    std::vector<std::string> databases;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--copies" && hasValue)
            copies = std::atoi(argv[++i]);
        else if (arg == "--duration" && hasValue)
            seconds = std::atof(argv[++i]);
        else if (arg == "--copy" && hasValue)
            copyId = std::atoi(argv[++i]);
        else if (arg == "--counter" && hasValue)
            counterKey = std::atoll(argv[++i]);
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else
            databases.push_back(arg);
    }
    try {
        if (copyId > 0) return databases.size() == 1 ? runCopy(databases[0], copyId, seconds, counterKey) : usage();
        if (databases.size() != 2 || copies < 1 || seconds <= 0) return usage();
        std::printf("%d copies on the server, then 1 copy on the folder, %.0f s each\n", copies, seconds);
        std::fflush(stdout);
        const RunResult server = runLoad(databases[0], copies, seconds);
        const RunResult folder = runLoad(databases[1], 1, seconds);
        printRuns(server, folder);
        return server.faults.empty() && folder.faults.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "load_server: %s\n", e.what());
        return 1;
    }
}
