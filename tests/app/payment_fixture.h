// A database with a few invoices, the data module on it, a stand-in main window with the hidden key edit, and the payment window.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "support/db_builder.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"
#include "widgets/db_edit.h"
#include "../widgets/gui_helpers.h"
#include "invoices/payment_window.h"
#include "server_copy.h"

class PaymentFixture : public ::testing::Test {
protected:
    PaymentFixture();
    ~PaymentFixture() override;

    // Writes the headers and lines into a fresh database, opens the header and line tables
    // on it in ЗАКАЗ order, and builds the stand-in main window and the payment window.
    // The header table is on its first invoice.
    void open(const std::vector<Row>& headers, const std::vector<Row>& lines = {});

    // Puts the header table onto the invoice with the key (in whatever order it is in).
    void goToInvoice(int key);
    // A field of the invoice with the key as the file holds it now (its text form).
    std::string stored(int key, const std::string& field) const;
    // A field of the current header as the table component has it.
    std::string current(const std::string& field);

    // Shows the payment window modally and runs `action` on it while it is open; false when
    // the window did not come up.
    bool runWindow(const std::function<void(TForm4&)>& action);

    RecordingMessages messages;
    MessagesScope scope{messages};
    TempDir dir;
#ifdef APP_TESTS_ON_SERVER
    std::unique_ptr<ServerCopy> server;   // the folder's tables on a server database
#endif
    std::unique_ptr<TDM> dm;
    std::unique_ptr<QWidget> mainWindow;
    DBEdit* keyEdit = nullptr;   // owned by mainWindow
    TForm4* form = nullptr;      // owned by mainWindow
    int result = -1;             // what exec() returned in runWindow
};
