// Benchmarks are written as tests, but a slow result never fails: it is a row that says "missed".
// Assertions only make sure that the measured work was really done.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/support.h"

namespace bench {

struct Timing {
  std::string what;
  double seconds = 0;
};

// Fills a new folder of the sandbox with files of varied names and extensions; returns its absolute name.
std::string folder_with_files(std::string_view name, int count, size_t bytes_each = 0);

double seconds(const std::function<void()>& work);

// The best of several rounds; `prepare` runs before each and is not timed.
double best_seconds(const std::function<void()>& work, const std::function<void()>& prepare = {},
                    int rounds = 3);

// The same for a standard tool, whose output is discarded.
Timing time_tool(const std::string& what, const std::vector<std::string>& command,
                 const std::function<void()>& prepare = {}, int rounds = 3);

// `ls -lv` on a folder, the yardstick for most work on big folders.
Timing time_ls(const std::string& folder);

// Prints a row that compares our time with the reference's; the target is the largest ratio wanted.
void report(const Timing& ours, const Timing& reference, double target);

// The same for an amount other than a time, such as memory, against the same amount measured otherwise.
void report_against(const std::string& what, double amount, const std::string& reference,
                    double reference_amount, double target, const char* unit);

// Prints a row for an amount that has a fixed limit, such as memory.
void report_amount(const std::string& what, double amount, double limit, const char* unit);

}  // namespace bench
