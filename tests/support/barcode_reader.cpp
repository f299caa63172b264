// Reading a payment QR code back from a picture, as a bank app would: through zbarimg, and the payload split into its fields.
#include "support/barcode_reader.h"

#include <cstdio>

std::string readSymbol(const std::string& path) {
    const std::string command = "zbarimg --quiet --raw -Sbinary '" + path + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::vector<std::string> payloadFields(const std::string& payload) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t bar; (bar = payload.find('|', start)) != std::string::npos; start = bar + 1)
        out.push_back(payload.substr(start, bar - start));
    out.push_back(payload.substr(start));
    return out;
}
