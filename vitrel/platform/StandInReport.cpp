/*
 * Writes a line to standard error at the first present and a line of counts when the process ends.
 * Arm reads the variable once and hooks both ways out, atexit for a normal end and a handler for
 * the ending signals; both lead to Report, which lets only its first caller write. Compose fetches
 * the counts from StandInControl at the moment it runs, so Line answers whether or not reporting
 * is armed.
 */
#include "platform/StandInReport.h"

#include "platform/StandInControl.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <unistd.h>

namespace d3d9 {
namespace {

constexpr const char* kVariable = "VITREL_STANDIN_REPORT";
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t kLineBytes = 128;

std::atomic<bool> armed{false};
std::atomic<bool> presented{false};
std::atomic<bool> reported{false};
struct sigaction clientActions[std::size(kEndingSignals)];

// Builds the line in a fixed buffer with nothing but stores: a signal
// handler may run it.
class LineBuffer {
 public:
  // Text that does not fit is cut at kLineBytes. No terminating NUL is added, so Text must be used
  // together with Length.
  void Add(const char* text) {
    while (*text != '\0' && length_ < kLineBytes) {
      text_[length_++] = *text++;
    }
  }
  // Digits come out lowest first and are copied back in reverse: 305 is stored as 5, 0, 3. Ten
  // places hold the largest uint32_t, 4294967295, and the do loop gives 0 its one digit.
  void Add(uint32_t number) {
    char digits[10];
    size_t count = 0;
    do {
      digits[count++] = char('0' + number % 10);
      number /= 10;
    } while (number != 0);
    while (count > 0 && length_ < kLineBytes) {
      text_[length_++] = digits[--count];
    }
  }
  const char* Text() const { return text_; }
  size_t Length() const { return length_; }

 private:
  char text_[kLineBytes] = {};
  size_t length_ = 0;
};

LineBuffer Compose() {
  LineBuffer line;
  line.Add("vitrel stand-in: ");
  line.Add(StandInControl::DrawCount());
  line.Add(" draws recorded, ");
  line.Add(StandInControl::RefusedDrawCount());
  line.Add(" refused, ");
  line.Add(StandInControl::PresentCount());
  line.Add(" presents\n");
  return line;
}

void Report() {
  // exchange tests and sets in one step, so a signal that arrives during the exit report does not
  // write a second line.
  if (reported.exchange(true)) {
    return;
  }
  const LineBuffer line = Compose();
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.Text(), line.Length());
}

// Reports, then lets the signal do what the client had it do.
void ReportOnSignal(int signal) {
  Report();
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] == signal) {
      // The client's action must be back before raise, or the signal would come here again. The
      // signal is blocked while this handler runs, so the raised one takes effect on return.
      sigaction(signal, &clientActions[i], nullptr);
    }
  }
  raise(signal);
}

void Arm() {
  const char* value = std::getenv(kVariable);
  if (value == nullptr || *value == '\0') {
    return;
  }
  armed = true;
  std::atexit(&Report);
  struct sigaction action = {};
  action.sa_handler = &ReportOnSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &action, &clientActions[i]);
    // A signal the client ignores does not end it.
    if (clientActions[i].sa_handler == SIG_IGN) {
      sigaction(kEndingSignals[i], &clientActions[i], nullptr);
    }
  }
}

}  // namespace

void StandInReport::ArmFromEnvironment() {
  static std::once_flag once;
  std::call_once(once, &Arm);
}

void StandInReport::NotePresent() {
  // armed is tested first, so a present before arming does not use up the one line.
  if (!armed || presented.exchange(true)) {
    return;
  }
  constexpr char kLine[] = "vitrel stand-in: first frame presented\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
}

std::string StandInReport::Line() {
  const LineBuffer line = Compose();
  return std::string(line.Text(), line.Length());
}

}  // namespace d3d9
