// Reading a payment QR code back from a picture, as a bank app would: through zbarimg, and the payload split into its fields.
#pragma once

#include <string>
#include <vector>

// The bytes of the one symbol zbarimg finds in the picture at `path`; empty when it finds none.
std::string readSymbol(const std::string& path);

// The payload split at its separators: "ST00012", "Name=…", …
std::vector<std::string> payloadFields(const std::string& payload);
