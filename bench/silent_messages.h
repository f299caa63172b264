// Messages for the benchmarks of the windows: every question is answered Yes and every message
// goes to stderr, so that nothing waits for a person and nothing passes unseen.
#pragma once

#include <cstdio>
#include <string>

#include "data/messages.h"

class SilentMessages : public Messages {
public:
    bool askYesNo(const std::string&) override { return true; }
    void showMessage(const std::string& t) override { std::fprintf(stderr, "message: %s\n", t.c_str()); }
    void showError(const std::string& t) override { std::fprintf(stderr, "error: %s\n", t.c_str()); }
};
