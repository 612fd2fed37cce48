// Drives the real window offscreen through Open, Convert and Save of a big
// Intel HEX file, then a second Convert, and prints the time of each step,
// cold and warm, and the peak memory; and, beside Open and Convert, the
// pane's own work to take the same text, apart from the kernel's first
// touch of fresh memory.
//   window_bench [--runs N] FILE.hex   N runs of each case (5 unless told),
//                                      each in a process of its own
//   window_bench --cold FILE.hex       one run, after 8 s of idling
//   window_bench --warm FILE.hex       one run, right after 1 GiB was touched
// A cold run finds the kernel's free pages unprepared, as a window opened
// after a pause does; a warm run finds them at hand. The time of a step
// swings between the two by what its fresh memory costs, so both are
// measured, each in a fresh process, and the runs of the two alternate.
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "qt_app/quarnel_unit.h"
#include "qt_desktop/seams.h"
#include "qt_widgets/application.h"
#include "qt_widgets/application_title.h"
#include "qt_widgets/components.h"
#include "qt_widgets/message_dialogs.h"
#include "qt_widgets/rich_edit.h"

namespace {

constexpr int kIdleSeconds = 8;
constexpr std::size_t kTouchedBytes = std::size_t{1} << 30;

// Wall time and the process's CPU time (every thread's), user and system
// apart: the kernel's clearing of fresh pages on first touch is system time,
// so the user time is the work of the program itself.
struct Cost {
  double wall = 0;
  double user = 0;
  double system = 0;
};

class Stopwatch {
 public:
  Stopwatch() { Restart(); }
  void Restart() {
    timer_.start();
    getrusage(RUSAGE_SELF, &start_);
  }
  Cost Elapsed() const {
    rusage now{};
    getrusage(RUSAGE_SELF, &now);
    return {static_cast<double>(timer_.nsecsElapsed()) / 1e9,
            Seconds(now.ru_utime) - Seconds(start_.ru_utime),
            Seconds(now.ru_stime) - Seconds(start_.ru_stime)};
  }

 private:
  static double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  }
  QElapsedTimer timer_;
  rusage start_{};
};

// Writes to every page of a fresh mapping and gives it back, in a child
// process, so that this one's peak memory stays its own. Mapped by hand, so
// that no allocator keeps the memory or advises about it. The child calls
// only what is safe after a fork from a process with threads.
bool TouchMemory(std::size_t size) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) _exit(1);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    auto* bytes = static_cast<volatile unsigned char*>(block);
    for (std::size_t at = 0; at < size; at += page) bytes[at] = 1;
    munmap(block, size);
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void PrintRow(const char* name, const Cost& cost) {
  std::printf("| %s | %.2f | %.2f | %.2f |\n", name, cost.wall, cost.user, cost.system);
}

// One run in this process: the window's steps, then the pane alone.
int RunOnce(int argc, char** argv, bool cold, const char* file) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  quarnel::TApplication app(argc, argv);
  quarnel::SetApplicationTitle("Quarnel");
  const QString source = QFileInfo(QString::fromLocal8Bit(file)).absoluteFilePath();
  QTemporaryDir out;
  qputenv("XDG_CONFIG_HOME", out.filePath("config").toLocal8Bit());
  // The file dialog picks the source through a link in a fresh folder, where
  // Save then writes the target.
  const QString link = out.filePath("source.hex");
  if (!QFile::link(source, link)) return 1;
  const quarnel::ReplacedSeams answers([&](quarnel::Seams& seams) {
    seams.dialogObserver = [&](QDialog* dialog) {
      if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
        files->selectFile(link);
        QMetaObject::invokeMethod(files, "accept");
      } else {
        dialog->close();
      }
    };
  });

  quarnel::TfrmConverter window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  QApplication::processEvents();
  if (cold) {
    std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
  } else if (!TouchMemory(kTouchedBytes)) {
    std::fprintf(stderr, "window_bench: no memory to touch\n");
    return 1;
  }
  Stopwatch watch;

  window.mnuOpen->Click();
  QApplication::processEvents();
  const Cost open = watch.Elapsed();

  watch.Restart();
  window.mnuConvert->Click();
  QApplication::processEvents();
  const Cost convert = watch.Elapsed();

  watch.Restart();
  QTest::mouseClick(window.tbnSave, Qt::LeftButton);
  const Cost save = watch.Elapsed();
  const QFileInfo saved(out.filePath("VEROVEV.HEX"));
  const double savedMb = static_cast<double>(saved.size()) / 1e6;

  // A second Convert appends the result again, now with the target page in
  // view and the first result in the pane; it must cost what the first did.
  watch.Restart();
  window.mnuConvert->Click();
  QApplication::processEvents();
  const Cost convertAgain = watch.Elapsed();

  const double sourceMb = static_cast<double>(window.RichEdit1->Text().size()) / 1e6;
  const double targetMb = static_cast<double>(window.RichEdit2->Text().size()) / 1e6;

  // The peak before the measurements below, which hold texts of their own.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0 * 1.048576;

  // The pane's own work: a fresh pane taking a text of that size in one
  // insertion, into room made for it, with nothing else to do. Its memory is
  // fresh, so its wall time holds the first touch; its user time does not.
  auto paneAlone = [](std::string_view text) {
    const std::string copy(text);
    quarnel::TRichEdit pane;
    Stopwatch clock;
    pane.Reserve(static_cast<qint64>(copy.size()));
    pane.AppendLines(copy);
    return clock.Elapsed();
  };
  const Cost sourceAlone = paneAlone(window.RichEdit1->Text());
  const std::string_view target = window.RichEdit2->Text();
  const Cost targetAlone = paneAlone(target.substr(0, target.size() / 2));

  std::printf("%s run: %s\n", cold ? "cold" : "warm",
              cold ? "Open after 8 s of idling" : "Open right after 1 GiB was touched and freed");
  std::printf("| step | seconds | user CPU s | system CPU s |\n|---|---|---|---|\n");
  const std::string openName = "open (" + std::to_string(window.RichEdit1->Count()) + " lines)";
  PrintRow(openName.c_str(), open);
  PrintRow("- the pane alone, taking that text in one insertion", sourceAlone);
  PrintRow("convert", convert);
  PrintRow("- the pane alone, taking the converted text in one insertion", targetAlone);
  PrintRow("save", save);
  const std::string againName = "convert again, target page in view (" +
                                std::to_string(window.RichEdit2->Count()) + " lines in all)";
  PrintRow(againName.c_str(), convertAgain);
  PrintRow("open + convert + save",
           {open.wall + convert.wall + save.wall, open.user + convert.user + save.user,
            open.system + convert.system + save.system});
  std::printf("\ntexts held: %.0f MB + %.0f MB; peak memory %.0f MB (%.2f times the texts)\n",
              sourceMb, targetMb, peakMb, peakMb / (sourceMb + targetMb));
  std::printf("saved %s, %.0f MB\n", qPrintable(saved.fileName()), savedMb);
  return saved.exists() ? 0 : 1;
}

// What one run printed: its rows in order, and its memory.
struct Run {
  std::vector<std::string> names;
  std::vector<Cost> costs;
  double textsMb = 0;
  double peakMb = 0;
};

std::string Trimmed(std::string_view text) {
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return std::string(text.substr(begin, text.find_last_not_of(' ') - begin + 1));
}

bool ParseRun(const std::string& output, Run& run) {
  std::size_t at = 0;
  while (at < output.size()) {
    auto end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(at, end - at);
    at = end + 1;
    double source = 0;
    double target = 0;
    double peak = 0;
    if (std::sscanf(line.c_str(), "texts held: %lf MB + %lf MB; peak memory %lf MB", &source,
                    &target, &peak) == 3) {
      run.textsMb = source + target;
      run.peakMb = peak;
      continue;
    }
    if (line.rfind("| ", 0) != 0 || line.rfind("| step ", 0) == 0) continue;
    const auto nameEnd = line.find(" | ", 2);
    if (nameEnd == std::string::npos) continue;
    Cost cost;
    if (std::sscanf(line.c_str() + nameEnd, " | %lf | %lf | %lf |", &cost.wall, &cost.user,
                    &cost.system) != 3)
      continue;
    run.names.push_back(Trimmed(std::string_view(line).substr(2, nameEnd - 2)));
    run.costs.push_back(cost);
  }
  return !run.names.empty() && run.peakMb > 0;
}

// Runs this program again with `mode` in a fresh process and reads what it
// prints. Its errors go where ours go.
bool RunChild(const char* mode, const char* file, Run& run) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    char self[] = "/proc/self/exe";
    char name[] = "window_bench";
    std::string modeText = mode;
    std::string fileText = file;
    char* args[] = {name, modeText.data(), fileText.data(), nullptr};
    execv(self, args);
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
    if (got > 0) {
      output.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "window_bench: a %s run failed:\n%s", mode + 2, output.c_str());
    return false;
  }
  return ParseRun(output, run);
}

struct Spread {
  double min = 0;
  double median = 0;
  double max = 0;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {values.front(), median, values.back()};
}

template <typename Field>
Spread SpreadOf(const std::vector<Run>& runs, std::size_t row, Field field) {
  std::vector<double> values;
  for (const Run& run : runs) values.push_back(field(run.costs[row]));
  return SpreadOf(values);
}

double Ratio(double slow, double fast) { return fast > 0 ? slow / fast : 0; }

// Runs each case `runs` times, alternating, and prints the spread of each
// step's time, the CPU time apart, and the memory.
int RunAll(int runs, const char* file) {
  std::vector<Run> cold(static_cast<std::size_t>(runs));
  std::vector<Run> warm(static_cast<std::size_t>(runs));
  for (int i = 0; i < runs; ++i) {
    std::fprintf(stderr, "window_bench: run %d of %d, cold and warm\n", i + 1, runs);
    if (!RunChild("--cold", file, cold[static_cast<std::size_t>(i)])) return 1;
    if (!RunChild("--warm", file, warm[static_cast<std::size_t>(i)])) return 1;
  }
  for (const auto* set : {&cold, &warm}) {
    for (const Run& run : *set) {
      if (run.names != cold.front().names) {
        std::fprintf(stderr, "window_bench: the runs printed different steps\n");
        return 1;
      }
    }
  }
  const std::vector<std::string>& names = cold.front().names;
  const auto wall = [](const Cost& cost) { return cost.wall; };
  const auto user = [](const Cost& cost) { return cost.user; };
  const auto system = [](const Cost& cost) { return cost.system; };

  std::printf(
      "%d runs of each case, each in a process of its own, cold and warm in turn; cold: Open "
      "after %d s of idling, warm: Open right after 1 GiB was touched and freed.\n\n",
      runs, kIdleSeconds);
  std::printf("Wall time, seconds:\n\n");
  std::printf(
      "| step | cold min | cold median | cold max | cold slowest/fastest | warm min | warm median "
      "| warm max | warm slowest/fastest |\n|---|---|---|---|---|---|---|---|---|\n");
  for (std::size_t row = 0; row < names.size(); ++row) {
    const Spread c = SpreadOf(cold, row, wall);
    const Spread w = SpreadOf(warm, row, wall);
    std::printf("| %s | %.2f | %.2f | %.2f | %.2fx | %.2f | %.2f | %.2f | %.2fx |\n",
                names[row].c_str(), c.min, c.median, c.max, Ratio(c.max, c.min), w.min, w.median,
                w.max, Ratio(w.max, w.min));
  }

  // The pane alone takes its text into fresh memory, as the window does; the
  // kernel's first touch of it counts as system time, so the user time is the
  // pane's own work.
  std::printf(
      "\nCPU time, median seconds of the process (all threads): user time is the program's "
      "own work, system time holds the kernel's first touch of fresh memory. For the pane "
      "alone, its user time is the pane's own work apart from first touch.\n\n");
  std::printf(
      "| step | cold user | cold system | warm user | warm system |\n|---|---|---|---|---|\n");
  for (std::size_t row = 0; row < names.size(); ++row) {
    std::printf("| %s | %.2f | %.2f | %.2f | %.2f |\n", names[row].c_str(),
                SpreadOf(cold, row, user).median, SpreadOf(cold, row, system).median,
                SpreadOf(warm, row, user).median, SpreadOf(warm, row, system).median);
  }

  std::vector<double> peaks;
  std::vector<double> shares;
  for (const auto* set : {&cold, &warm}) {
    for (const Run& run : *set) {
      peaks.push_back(run.peakMb);
      shares.push_back(run.peakMb / run.textsMb);
    }
  }
  const Spread peak = SpreadOf(peaks);
  std::printf(
      "\ntexts held: %.0f MB; peak memory %.0f-%.0f MB, median %.0f MB (at most %.2f times the "
      "texts)\n",
      cold.front().textsMb, peak.min, peak.max, peak.median, SpreadOf(shares).max);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view usage =
      "usage: window_bench [--runs N] FILE.hex\n"
      "       window_bench --cold FILE.hex\n"
      "       window_bench --warm FILE.hex\n";
  // A run on a file the window cannot open does not end, as the bench answers
  // every dialog the window shows; so the file is checked first.
  const QFileInfo file(QString::fromLocal8Bit(argv[argc - 1]));
  if (argc > 1 && argv[argc - 1][0] != '-' && !(file.isFile() && file.isReadable())) {
    std::fprintf(stderr, "window_bench: %s is no file to read\n", argv[argc - 1]);
    return 1;
  }
  if (argc == 3 && (std::strcmp(argv[1], "--cold") == 0 || std::strcmp(argv[1], "--warm") == 0))
    return RunOnce(argc, argv, std::strcmp(argv[1], "--cold") == 0, argv[2]);
  int runs = 5;
  const bool runsGiven = argc == 4 && std::strcmp(argv[1], "--runs") == 0;
  if (runsGiven) runs = std::atoi(argv[2]);
  if (!(argc == 2 || runsGiven) || runs < 1 || argv[argc - 1][0] == '-') {
    std::fputs(usage.data(), stderr);
    return 2;
  }
  return RunAll(runs, argv[argc - 1]);
}
