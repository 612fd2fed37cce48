#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Scintilla.h"
#include "fake_converter_view.h"
#include "logic/converter_logic.h"
#include "logic/language.h"
#include "logic/settings_texts.h"
#include "win32/registry_keys.h"
#include "win32/resources.h"
#include "win32/system_facts.h"

namespace quarnel {
namespace {

// The fixture and the code under test meet only at this path: the tests store and read here what
// ConverterLogic reads and writes through RegistryKeys. If the two paths differed, the first-run
// case would find no values.
constexpr const wchar_t* kKey = L"Software\\Velmor\\Quarnel\\1.0";

// A window without a toolkit whose settings are the registry's.
class RegistryWindow : public FakeConverterView {
 public:
  RegistryKeys registry;
  // Only the settings are real. Placement, clicks and bounds stay with the fake, which is why the
  // cases can read them back from placed, log and bounds.
  SettingsKeys& Settings() override { return registry; }
};

// Each case starts without the program's key and leaves none behind.
class Registry : public testing::Test {
 protected:
  // The result of the delete is ignored because a key that is not there is the usual state.
  // LanguageCode is a global that a start can change to 2, so it is put back to 1 here; otherwise
  // a case would depend on the ones run before it.
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    LanguageCode = 1;
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }

  // The size is in bytes and, for a text, includes the terminating null. RegCreateKeyExW opens the
  // key if it exists, so repeated calls add values to the same key or replace them, type included.
  // A failed ASSERT leaves only this helper, not the calling test.
  static void Store(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static void StoreDword(const wchar_t* name, DWORD value) {
    Store(name, REG_DWORD, &value, sizeof value);
  }
  // RRF_RT_REG_DWORD makes the query fail for a value of another type, so this checks the stored
  // type as well as the number. EXPECT is used because ASSERT cannot stand in a function that
  // returns a value; after a failure the result is 0.
  static DWORD Stored(const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size),
              ERROR_SUCCESS);
    return value;
  }
};

TEST_F(Registry, FirstRunCreatesTheKeyWithItsFiveValues) {
  RegistryWindow window;
  ConverterLogic logic(window);
  logic.FormCreate();
  EXPECT_EQ(Stored(L"Sprache"), 1u);
  EXPECT_EQ(Stored(L"WindowTop"), 10u);
  EXPECT_EQ(Stored(L"WindowLeft"), 10u);
  EXPECT_EQ(Stored(L"WindowHeight"), 360u);
  EXPECT_EQ(Stored(L"WindowWidth"), 480u);
}

TEST_F(Registry, AStartReadsAndACloseWritesBack) {
  // The pairs deduce their first type as const wchar_t*, since the literals decay, so names of
  // different lengths fit into one list.
  for (const auto& [name, value] :
       {std::pair{L"Sprache", 2u}, std::pair{L"WindowTop", 20u}, std::pair{L"WindowLeft", 30u},
        std::pair{L"WindowHeight", 400u}, std::pair{L"WindowWidth", 500u}})
    StoreDword(name, value);
  RegistryWindow window;
  ConverterLogic logic(window);
  logic.FormCreate();
  EXPECT_EQ(LanguageCode, 2);
  EXPECT_EQ(window.log, (std::vector<std::string>{"Click English"}));
  // The window is first placed at 10, 10 and only then moved to the stored position, so both
  // placements are recorded, in this order.
  EXPECT_EQ(window.placed, (std::vector<std::string>{"Top 10", "Left 10", "Top 20", "Left 30",
                                                     "Height 400", "Width 500"}));
  window.bounds = {-5, 40, 640, 480};  // a window moved off the left edge
  logic.FormClose();
  // A negative position is stored as its two's complement: -5 becomes 4294967291 in the DWORD, and
  // the cast gives the same number for the comparison.
  EXPECT_EQ(Stored(L"WindowLeft"), static_cast<DWORD>(-5));
  EXPECT_EQ(Stored(L"WindowTop"), 40u);
  EXPECT_EQ(Stored(L"WindowWidth"), 640u);
}

// A value of another type is refused as the registry refuses it: one that
// fits the query's four bytes for its type, a longer one as unreadable.
TEST_F(Registry, AValueOfAnotherTypeIsRefusedWithItsMessage) {
  // The text's size decides the message. L"x" takes (1 + 1) * 2 = 4 bytes with its null, which
  // fits a DWORD query and fails on the type; L"oben" takes (4 + 1) * 2 = 10 bytes and fails as
  // unreadable.
  const std::pair<std::wstring, const char*> cases[] = {
      {L"x", "Ungültiger Datentyp für 'WindowTop'"},
      {L"oben", "Konnte Daten für 'WindowTop' nicht holen"}};
  for (const auto& [text, message] : cases) {
    // The language is read before the position, so it must be valid for the start to get as far as
    // WindowTop. It also makes the key exist, which keeps this from being a first run.
    StoreDword(L"Sprache", 1);
    Store(L"WindowTop", REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
    RegistryWindow window;
    ConverterLogic logic(window);
    try {
      logic.FormCreate();
      // Reached only if FormCreate did not throw; without it, a start that accepted the text would
      // pass the case.
      ADD_FAILURE() << "a text read as a number";
    } catch (const Failure& failure) {
      EXPECT_STREQ(failure.what(), message);
    }
    // What was read before it stays applied.
    EXPECT_EQ(window.placed, (std::vector<std::string>{"Top 10", "Left 10"}));
  }
}

// Storing one value makes the key exist, so the defaults of a first run are not written and the
// absent WindowTop is an error. The message is the same as for a value that is too long; the
// system code is what tells a missing value apart.
TEST_F(Registry, AMissingValueCannotBeRead) {
  StoreDword(L"Sprache", 1);
  RegistryWindow window;
  ConverterLogic logic(window);
  try {
    logic.FormCreate();
    ADD_FAILURE() << "a missing value read";
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(), "Konnte Daten für 'WindowTop' nicht holen");
    EXPECT_EQ(failure.Code().value(), ERROR_FILE_NOT_FOUND);
  }
}

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string rather than an error, so callers have to check what they got. Within the namespace
// this name hides the Win32 function ReadFile.
std::string ReadFile(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every row of the table the Linux window reads, in both languages, comes
// back from the resource as LoadString gives it.
TEST(Resources, TheStringTableIsTheLinuxWindowsOwn) {
  const std::string text = ReadFile(QUARNEL_RES "/strings/strings.txt");
  const StringTable table = StringTable::Parse(text);
  ASSERT_FALSE(table.Empty());
  int rows = 0;
  // Ids without a row are compared too, so a string present only in the resource is found as well.
  // The count of non-empty rows makes sure the loop did not merely compare empty strings with each
  // other.
  for (int id = 0; id < 3000; ++id) {
    EXPECT_EQ(LoadResourceString(id), table.Row(id)) << "row " << id;
    if (!table.Row(id).empty()) ++rows;
  }
  EXPECT_GT(rows, 40);
  // The same label in both languages: here the English row lies 1000 above the German one.
  EXPECT_EQ(LoadResourceString(505), "Schließen");
  EXPECT_EQ(LoadResourceString(1505), "Close");
}

TEST(Resources, TheVersionIsTheProjectsOne) { EXPECT_EQ(OwnFileVersion(), QUARNEL_VERSION_TEXT); }

TEST(SystemFacts, TheSystemTellsItsVersionAndMemory) {
  const OsVersionRecord os = QueryOsVersion();
  EXPECT_EQ(os.platformId, 2u);  // the NT family
  EXPECT_GE(os.major, 5u);
  const MemoryStatus memory = QueryMemoryStatus();
  EXPECT_GT(memory.totalPhys, 0u);
  // The figures differ from machine to machine, so only their relation can be checked.
  EXPECT_LE(memory.availPhys, memory.totalPhys);
}

// The panes' engine on its own Win32 platform: a control made, a text of
// every byte value but NUL appended and read back where it lies, line ends
// counted as the panes count them.
TEST(Scintilla, HoldsATextByteForByte) {
  // Only the environment variable is looked at, so a run on Windows itself is also skipped unless
  // DISPLAY is set.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The window class has to be registered before CreateWindowExW can find it by the name
  // Scintilla.
  ASSERT_NE(Scintilla_RegisterClasses(instance), 0);
  const HWND pane = CreateWindowExW(0, L"Scintilla", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                    nullptr, nullptr, instance, nullptr);
  ASSERT_NE(pane, nullptr);
  // The function and the pointer together call the control directly, without a window message for
  // each request. Such calls belong on the thread that created the window, and the pointer is
  // valid only while the window exists.
  const auto send = reinterpret_cast<SciFnDirect>(SendMessageW(pane, SCI_GETDIRECTFUNCTION, 0, 0));
  const auto self = static_cast<sptr_t>(SendMessageW(pane, SCI_GETDIRECTPOINTER, 0, 0));
  ASSERT_NE(send, nullptr);
  std::string text;
  // Each round adds 255 + 2 = 257 bytes, 771 in all. The counter is an int because a char could
  // not reach 256 and the loop would not end.
  for (int round = 0; round < 3; ++round) {
    for (int byte = 1; byte < 256; ++byte) text += static_cast<char>(byte);
    text += "\r\n";
  }
  // Code page 0 treats each byte as one character, so bytes above 127 are not read as parts of
  // UTF-8 sequences.
  send(self, SCI_SETCODEPAGE, 0, 0);
  send(self, SCI_ALLOCATE, text.size() + 1024, 0);
  send(self, SCI_APPENDTEXT, text.size(), reinterpret_cast<sptr_t>(text.data()));
  // This points into the document's own buffer and holds only until the text is changed; nothing
  // below modifies it. The length is asserted before the comparison because the comparison reads
  // text.size() bytes from here.
  const auto* held = reinterpret_cast<const char*>(send(self, SCI_GETCHARACTERPOINTER, 0, 0));
  ASSERT_EQ(static_cast<std::size_t>(send(self, SCI_GETLENGTH, 0, 0)), text.size());
  EXPECT_EQ(std::string(held, text.size()), text);
  // Lone CR and LF inside the rows end lines too, as they do in the panes.
  EXPECT_EQ(send(self, SCI_GETLINECOUNT, 0, 0), 10);
  // The window goes first, since a window class cannot be unregistered while a window of it
  // exists.
  DestroyWindow(pane);
  Scintilla_ReleaseResources();
}

}  // namespace
}  // namespace quarnel
