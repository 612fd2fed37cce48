#include "resources/info_texts.h"

#include <map>

#include "resources/string_table.h"

namespace quarnel {

std::string OsVersionText(const OsVersionRecord& r) {
  std::string name;
  std::string detail;
  const std::string buildDetail = std::to_string(r.minor) + "  Build: " + std::to_string(r.build) +
                                  " (" + Utf16Left(r.detail, 128) + ")";
  switch (r.platformId) {
    case 0:
      name = "Win32s unter Windows 3.x";
      break;
    case 1:
      if (r.minor == 0) {
        name = "Windows 95 " + Utf16Left(r.detail, 128) + " ";
        detail = "00";
      } else if (r.minor == 10) {
        name = "Windows 98 ";
        detail = "10";
      } else if (r.minor == 90) {
        name = "Windows ME ";
        detail = "90";
      }
      break;
    case 2:
      if (r.major == 4) {
        name = "Windows NT";
        detail = buildDetail;
      } else if (r.major == 5) {
        name = "Windows 2000";
        detail = buildDetail;
      }
      break;
    case kPlatformLinux:
      name = "Linux";
      detail = buildDetail;
      break;
    case kPlatformBrowser: {
      std::string line = Utf16Left(r.system, 128);
      if (r.major != 0 || r.minor != 0 || r.build != 0)
        line += " " + std::to_string(r.major) + "." + std::to_string(r.minor) + "." +
                std::to_string(r.build);
      return line + "  (" + Utf16Left(r.detail, 128) + ")";
    }
    default:
      break;
  }
  return name + " " + std::to_string(r.major) + "." + detail;
}

std::string MemoryText(std::uint64_t bytes, std::string_view thousandsSeparator) {
  // Kilobytes, a half rounding up.
  const std::uint64_t kilobytes = bytes / 1024 + (bytes % 1024 >= 512 ? 1 : 0);
  const std::string digits = std::to_string(kilobytes);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += thousandsSeparator;
    grouped += digits[i];
  }
  return grouped + " KB";
}

std::optional<std::string> LaunchErrorText(int code) {
  if (code > 32) return std::nullopt;
  static const std::map<int, std::string> texts = {
      {0, "Zuwenig Speicher, ausführbare Datei war zerstört, Relokationswerte waren ungültig"},
      {2, "Datei wurde nicht gefunden."},
      {3, "Verzeichnis wurde nicht gefunden."},
      {5,
       "Fehler beim gemeinsamen Zugriff auf eine Datei im Netz oder Fehler beim Zugriff auf "
       "eine gesperrte Datei im Netz."},
      {6, "Bibliothek forderte separate Datensegmente für jede Task an."},
      {8, "Zuwenig Speicher, um die Anwendung zu starten."},
      {10, "Falsche Windows-Version."},
      {11,
       "Ungültige ausführbare Datei. Entweder keine Windows-Anwendung oder Fehler in der "
       "EXE-Datei."},
      {12, "Anwendung für ein anderes Betriebssystem."},
      {13, "Anwendung für MS-DOS 4.0."},
      {14, "Typ der ausführbaren Datei unbekannt."},
      {15, "Versuch, eine Real-Mode-Anwendung (für eine frühere Windows-Version) zu laden."},
      {16,
       "Versuch, eine zweite Instanz einer ausführbaren Datei mit mehreren Datensegmenten, "
       "die nicht als nur lesbar gekennzeichnet waren, zu laden."},
      {19,
       "Versuch, eine komprimierte ausführbare Datei zu laden. Die Datei muß dekomprimiert "
       "werden, bevor sie geladen werden kann."},
      {20,
       "Ungültige dynamische Linkbibliothek (DLL). Eine der DLLs, die benötigt wurde, um die "
       "Anwendung auszuführen, war beschädigt."}};
  const auto text = texts.find(code);
  return text == texts.end() ? std::string() : text->second;
}

std::string MailLink(std::string_view address) { return "mailto:" + std::string(address); }

std::string WebLink(std::string_view host) { return "http://" + std::string(host); }

}  // namespace quarnel
