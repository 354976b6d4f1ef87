#include "monkey/subject.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <csignal>
#include <utility>
#include <vector>

#include "glue/glue.h"
#include "monkey/habitat.h"
#include "support/sandbox.h"

namespace monkey {
namespace {

constexpr int kPatienceMilliseconds = 45'000;

const std::vector<std::string> kCommandLines[] = {
    {kPlayground},
    {kPlayground},
    {kPlayground},
    {kHome},
    {kPlayground, kPlayground + "/a"},
    {kPlayground, "/tmp"},
    {kPlayground, "trash:///"},
    {"--bulk-rename", kPlayground + "/a", kHome + "/many/1.txt"},
};

void end(pid_t process) {
  if (process == 0) return;
  kill(process, SIGKILL);
  waitpid(process, nullptr, 0);
}

}  // namespace

Subject::Subject(Dice dice) {
  clean_cage();
  const Dice for_files(dice.seed());
  waitpid(fork_in_cage([&] { furnish(for_files); }), nullptr, 0);

  const std::string log = test::write_file("output");
  output_.open(log);
  int ends[2] = {-1, -1};
  socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends);
  probe_ = glue::Fd(ends[0]);
  program_ = start_in_cage(dice.pick(kCommandLines), glue::Fd(ends[1]),
                           glue::Fd(open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)));
  look();
  churner_ = fork_in_cage([&] { churn(dice); });
}

Subject::~Subject() {
  end(program_);
  end(churner_);
}

Scene Subject::look() {
  if (!alive()) return {};
  send(probe_.get(), "?", 1, MSG_NOSIGNAL);
  pollfd answer{probe_.get(), POLLIN};
  if (poll(&answer, 1, kPatienceMilliseconds) == 0) {
    declare_hung("it does not answer");
    return {};
  }

  Scene scene(kMostSights + 1);
  const ssize_t length = probe_.read(scene.data(), scene.size() * sizeof(Sight));
  if (length <= 0) await_end();
  read_output();
  scene.resize(alive() ? length / sizeof(Sight) : 0);
  return scene;
}

void Subject::declare_hung(const std::string& symptom) {
  if (!alive()) return;
  fault_ = "Hang: " + symptom;
  kill(program_, SIGABRT);
  await_end();
}

std::string Subject::output() {
  // A stack trace may still be on its way.
  pollfd answer{probe_.get(), POLLIN};
  if (send(probe_.get(), "?", 1, MSG_NOSIGNAL) > 0) poll(&answer, 1, kPatienceMilliseconds);
  const std::string all = test::read_file("output");
  const size_t start = all.find(fault_.value_or(""));
  return all.substr(start == std::string::npos ? 0 : start, 30'000);
}

void Subject::await_end() {
  int status = 0;
  waitpid(std::exchange(program_, 0), &status, 0);
  read_output();
  judge_.close();
  if (!fault_) fault_ = judge_.fault();
  if (status != 0 && !fault_) fault_ = glue::format("The program ended with wait status %#x", status);
}

void Subject::read_output() {
  output_.clear();
  for (std::string piece; !fault_ && std::getline(output_, piece);) {
    unfinished_line_ += piece;
    if (output_.eof()) break;
    judge_.read(std::exchange(unfinished_line_, {}));
    fault_ = judge_.fault();
  }
}

}  // namespace monkey
