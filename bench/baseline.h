// The yardsticks of the benchmarks: reading a file once and copying it, as plain programs do.
#pragma once

#include <string>
#include <vector>

// Reads the file once from start to end, as a plain reader does (1 MB pieces into one
// buffer); returns the seconds it took.
double readWholeFileSeconds(const std::string& path);

// Copies the file to `to` (replacing it) as a plain copy does; returns the seconds it took.
double copyFileSeconds(const std::string& from, const std::string& to);

// The median of the values (the middle one of the sorted values; 0 for none).
double median(std::vector<double> values);
