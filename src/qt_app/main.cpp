// The program start: the application and its title, the main window, then
// the information dialog, and the message loop until the main window closes.
// A file named on the command line (as "Open with" passes it) opens right
// after start-up, as if chosen with Open.
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "files/file_access.h"
#include "logic/window_usage.h"
#include "qt_app/quarnel_unit.h"
#include "qt_info/Info_Unit.h"
#include "qt_widgets/application.h"
#include "qt_widgets/application_title.h"
#include "quarnel_version.h"

namespace {

// What only this window takes, said after the help both windows give.
constexpr char kQtHelp[] =
    "\n"
    "Qt's own options (-platform, -style ...) are taken as Qt takes them.\n" QUARNEL_HELP_TRAILER;

// Qt's own options, which the application takes out of the arguments:
// those followed by a value, and those without one.
constexpr std::string_view kQtValueOptions[] = {"platform",
                                                "platformpluginpath",
                                                "platformtheme",
                                                "plugin",
                                                "qwindowgeometry",
                                                "qwindowicon",
                                                "qwindowtitle",
                                                "display",
                                                "geometry",
                                                "title",
                                                "name",
                                                "icon",
                                                "style",
                                                "stylesheet",
                                                "session",
                                                "qmljsdebugger"};
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

bool Listed(std::string_view name, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// --help, --version and wrong usage are answered without a display; -1
// means go on and open the window.
int AnswerWithoutWindow(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (argument.size() < 2 || argument[0] != '-') continue;
    if (argument == "--help") {
      std::fwrite(quarnel::kWindowUsage.data(), 1, quarnel::kWindowUsage.size(), stdout);
      std::fwrite(quarnel::kWindowHelp.data(), 1, quarnel::kWindowHelp.size(), stdout);
      std::fputs(kQtHelp, stdout);
      return 0;
    }
    if (argument == "--version") {
      std::fputs("quarnel " QUARNEL_VERSION "\n" QUARNEL_VERSION_NOTICE, stdout);
      return 0;
    }
    // Qt takes its options with one dash or two, and a value after "=" or
    // as the next argument.
    std::string_view name = argument.substr(argument[1] == '-' ? 2 : 1);
    const bool valueAttached = name.find('=') != std::string_view::npos;
    name = name.substr(0, name.find('='));
    if (Listed(name, kQtValueOptions)) {
      if (!valueAttached) ++i;
      continue;
    }
    if (Listed(name, kQtFlags) && !valueAttached) continue;
    std::fprintf(stderr, "quarnel: unknown option '%s'\n%.*s", argv[i],
                 static_cast<int>(quarnel::kWindowUsage.size()), quarnel::kWindowUsage.data());
    return 2;
  }
  return -1;
}

// The file to open: the first argument Qt has not taken out of `argv`,
// after "--" too, made absolute. It stays the bytes it was given as, which
// Qt's own list of arguments would have decoded, a name that is not UTF-8
// losing its bytes on the way.
std::string FileArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") continue;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(argv[i], error);
    return error ? std::string(argument) : absolute.lexically_normal().string();
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = AnswerWithoutWindow(argc, argv); status >= 0) return status;
  // A Save or a settings write cut short by a signal leaves no file behind.
  quarnel::RemoveTemporaryFilesOnSignals();
  quarnel::TApplication app(argc, argv);
  quarnel::SetApplicationTitle("Quarnel");
  // The desktop matches the window to its entry (on Wayland by this name,
  // on X11 by the window's class, which the entry names) and shows the
  // application's icon on it, from the icon theme where it is installed.
  QGuiApplication::setDesktopFileName("de.velmor.Quarnel");
  QApplication::setWindowIcon(
      QIcon::fromTheme("de.velmor.Quarnel", QIcon(":/icons/de.velmor.Quarnel.svg")));
  QApplication::setStyle("Fusion");

  // Qt's own dialogs (the file dialog's buttons) speak the user's language,
  // as the system's dialogs do; the program's texts come from its string table.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTexts);
  }

  quarnel::TfrmConverter frmConverter;
  quarnel::TfrmInfo frmInfo(&frmConverter);
  frmConverter.InfoDialog = &frmInfo;
  frmConverter.show();
  if (const std::string file = FileArgument(argc, argv); !file.empty()) {
    // Once the window stands, so that a warning or error box has its owner.
    QTimer::singleShot(0, &frmConverter, [&frmConverter, file] {
      quarnel::RunGuarded([&] { frmConverter.OpenFile(file); });
    });
  }
  return app.exec();
}
