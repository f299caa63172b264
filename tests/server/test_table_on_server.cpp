// The table component's suite once more, its table on a database of the tests' private server.
#define TABLE_TESTS_ON_SERVER
#include "data/test_table.cpp"   // NOLINT(bugprone-suspicious-include)
