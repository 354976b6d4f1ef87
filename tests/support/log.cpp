/*
 * Turns GLib warnings and criticals into test failures unless a live ExpectedLog claims them. The
 * installed writer joins domain and text into one line and offers it to claim_message, which
 * searches the registered expectations. The mutex guards both that list and the counts, since any
 * thread may log.
 */
#include "support/log.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "support/sandbox.h"

namespace test {
namespace {

std::mutex mutex;
std::vector<ExpectedLog*> expected;

std::string field(const GLogField* fields, gsize count, std::string_view key) {
  for (gsize i = 0; i < count; ++i)
    if (key == fields[i].key) return static_cast<const char*>(fields[i].value);
  // A message without a domain therefore starts with ": ".
  return {};
}

}  // namespace

bool claim_message(const std::string& message) {
  const std::lock_guard lock(mutex);
  for (ExpectedLog* log : expected) {
    // The oldest match takes the message alone. With "disk" registered before "disk full", the
    // latter stays at zero and fails in its destructor.
    if (message.find(log->text_) == std::string::npos) continue;
    ++log->count_;
    return true;
  }
  return false;
}

ExpectedLog::ExpectedLog(std::string text) : text_(std::move(text)) {
  const std::lock_guard lock(mutex);
  // The list holds bare addresses, hence no copying.
  expected.push_back(this);
}

ExpectedLog::~ExpectedLog() {
  const std::lock_guard lock(mutex);
  std::erase(expected, this);
  EXPECT_GT(count_, 0) << "Nothing logged \"" << text_ << '"';
}

int ExpectedLog::count() const {
  const std::lock_guard lock(mutex);
  return count_;
}

bool is_foreign_launcher_warning(std::string_view message) {
  return message.find("points to inexistent executable") != std::string_view::npos &&
         message.find(path()) == std::string_view::npos && message.find(home()) == std::string_view::npos;
}

void fail_on_unexpected_logs() {
  g_log_set_writer_func(
      [](GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
        // Fatal errors also go to the default writer.
        if (!(level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)))
          return g_log_writer_default(level, fields, count, data);
        const std::string message =
            field(fields, count, "GLIB_DOMAIN") + ": " + field(fields, count, "MESSAGE");
        // Claiming comes first, so that an expected launcher warning is still counted.
        if (!claim_message(message) && !is_foreign_launcher_warning(message))
          ADD_FAILURE() << "Unexpected log message from " << message;
        return G_LOG_WRITER_HANDLED;
      },
      nullptr, nullptr);
}

}  // namespace test
