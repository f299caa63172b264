// The whole program started over a small database of its own in a temporary directory, for the main window tests.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "invoices/invoice_tab.h"
#include "invoices/main_window.h"
#include "invoices/program.h"
#include "support/db_builder.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"
#include "server_copy.h"
#include "../widgets/gui_helpers.h"

// A header row: key, number, total and paid sum (empty texts leave the fields empty).
Row invoice(int key, int number, const std::string& total = "", const std::string& paid = "");
// A line row: invoice key, quantity, price with VAT, VAT rate.
Row line(int key, const std::string& quantity, const std::string& price, const std::string& rate = "20");

class AppFixture : public ::testing::Test {
protected:
    AppFixture();
    ~AppFixture() override;

    // Appends rows to a table of the database before the program starts (no key numbering).
    void put(const std::string& fileName, const std::vector<Row>& rows);
    // Starts the program over the database, shows the main window, lets it become active and
    // shows the tab "Фактуры".
    void start();

    TDM& dm() const { return program->dm(); }
    TForm1& form() const { return program->mainWindow(); }
    InvoiceTab& tab() const { return *form().invoiceTab(); }
    template <class T>
    T* find(const char* name) const {
        return form().findChild<T*>(QString::fromLatin1(name));
    }

    // Moves the header table onto the invoice with the key, as the navigator would.
    void goToInvoice(int key);
    // A field of the current record as text.
    std::string header(const std::string& field) const { return dm().Table6.fieldByName(field).asString(); }
    // A field of the live records of a file, in file order.
    std::vector<std::string> column(const std::string& fileName, const std::string& field) const {
        return fileColumn(dir.dir(), fileName, field);
    }
    // Records the file holds, deleted ones included.
    std::uint32_t recordsInFile(const std::string& fileName) const;

    RecordingMessages messages;
    MessagesScope scope{messages};
    TempDir dir;
#ifdef APP_TESTS_ON_SERVER
    // The same tests on a server database: at the start the folder's tables are copied to a
    // database of their own on the tests' server, the program opens that, and the folder's
    // name reads the server from then on (the print tables: the program's own folder).
    std::unique_ptr<ServerCopy> server;
#endif
    std::unique_ptr<Program> program;
};
