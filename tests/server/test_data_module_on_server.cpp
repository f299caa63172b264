// The data module's suite once more, its tables on a database of the tests' private server.
#define DATA_MODULE_TESTS_ON_SERVER
#define DataModuleTest DataModuleOnServerTest
#include "data/test_data_module.cpp"   // NOLINT(bugprone-suspicious-include)
