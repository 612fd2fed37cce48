// The rows every view runs. Each names the fault a view once had where it
// guards against one coming back.
#include "parity.h"

namespace quarnel::parity {
namespace {

// One data record and the end record. The first has 03 bytes at address 0030, type 00, the data 02
// 33 7A and the checksum 1E, which brings the sum of its bytes to 100 hex, zero in the low byte.
// Rows compare this text whole, as the source pane and as the saved INTEL.HEX, so line ends and
// capitals count.
const std::string kIntel = ":0300300002337A1E\r\n:00000001FF\r\n";
// The same three bytes as a listing: count, address, data and the plain sum of the data alone, 02
// + 33 + 7A = AF hex. It must stay the exact conversion of kIntel, as rows use it both as the
// expected target and as the source of the way back.
const std::string kListing = "03 0030:02 33 7A 00AF\r\n";
// kIntel without its end record. Its conversion still fills the target with kListing, but it shows
// an error, stays on the source page and gives the target page no file name.
const std::string kNoEnd = ":0300300002337A1E\r\n";
// Holds no record, so opening it brings up the question kNotIntel; when loaded all the same, it
// must show unchanged, line end included.
const std::string kText = "hello\r\n";

const Pairs kFiles = {{"TEST.HEX", kIntel},
                      {"notes.txt", kText},
                      {"noend.hex", kNoEnd},
                      {"LIST.TXT", kListing},
                      {"TWO.HEX", ":0100100041AE\r\n:00000001FF\r\n"},
                      {"sub/", ""}};

// Joins the act's first word and the entry's name: Menu("mnuInfo", {"info"}) gives the act "menu
// mnuInfo" with one answer. Answers stand in the order the dialogs show; left out, they are empty,
// as for a step that shows none.
Step Menu(const std::string& entry, std::vector<std::string> answers = {}) {
  return {"menu " + entry, std::move(answers)};
}
// As Menu, but for the button. A command may be reached both ways, and convert_twice_appends_twice
// uses the menu entry first and the button second.
Step Tool(const std::string& button, std::vector<std::string> answers = {}) {
  return {"tool " + button, std::move(answers)};
}
// Carries no answers, so it suits sources that convert without a message;
// convert_without_end_record builds its own step to answer the error. The target is appended to,
// not replaced, so a second use adds a second listing.
const Step kConvert = Menu("mnuConvert");
// Rows that expect a "stored" key end with this step, because those values are read as they stand
// after the window closed.
const Step kQuit = {"quit", {}};
// Puts the file dialog's answer ahead of the others, since that dialog shows before any question
// about the file: Open("notes.txt", {"no"}) answers "file notes.txt", then "no". The name is only
// joined on, so it may carry a filter, as in "TEST.HEX filter=2".
Step Open(const std::string& name, std::vector<std::string> answers = {}) {
  answers.insert(answers.begin(), "file " + name);
  return Tool("tbnOpen", std::move(answers));
}

// The & marks the access letter, so the answer "key J" presses Ja. The text names notes.txt and
// fits no other file. Escape declines here, while Enter and the close box both load the file.
const std::string kNotIntel =
    "Warnung|notes.txt ist kein INTEL-Hexfile! Wollen Sie die Datei wirklich laden?|&Ja,&Nein";
// Fits a target still named VEROVEV.HEX; after Save As to OUT.HEX the question names that file,
// and the row spells it out. Here the close box counts as No and the old bytes stay, unlike with
// kNotIntel.
const std::string kOverwrite =
    "Bestätigung|Wollen Sie VEROVEV.HEX wirklich überschreiben?|&Ja,&Nein";

// Full settings with the language left to the row, type included, so that "sz:abc" can be stored
// as well. Value 1 is German and 2 English; with 3 the window starts in German, turns English with
// the information dialog and still stores 3 on closing. The four window numbers all differ, so
// values read or written in each other's place show up.
Pairs Stored(const std::string& language) {
  return {{"Sprache", language},
          {"WindowTop", "dword:40"},
          {"WindowLeft", "dword:30"},
          {"WindowHeight", "dword:420"},
          {"WindowWidth", "dword:560"}};
}

// The texts of the main window's tagged controls in the layout, in German
// after a walk, and in English.
const Pairs kLayoutTexts = {
    {"caption mnuClose", "S&chließen"},       {"caption mnuDeutsch", "&Deutsch"},
    {"hint tbnSaveAs", "Speichern unter..."}, {"hint tbnQuit", "Beenden"},
    {"caption mnuDatei", "&Datei"},           {"hint tbnOpen", "Öffnen"}};
// What the controls show after a walk into German. Some differ from kLayoutTexts, and only those
// tell whether a walk took place: mnuClose is "Schlie&ßen" here but "S&chließen" in the layout,
// and tbnQuit is "Schließen" against "Beenden". Texts such as that of tbnOpen are the same in
// both. A first start shows the layout until the information dialog brings the walk.
const Pairs kGermanTexts = {{"hint tbnOpen", "Öffnen"},
                            {"hint tbnSave", "Speichern"},
                            {"hint tbnSaveAs", "Speichern als..."},
                            {"hint tbnClose", "Schließen"},
                            {"hint tbnConvert", "Konvertieren"},
                            {"hint tbnQuit", "Schließen"},
                            {"caption mnuDatei", "&Datei"},
                            {"caption mnuOpen", "Ö&ffnen"},
                            {"caption mnuSave", "&Speichern"},
                            {"caption mnuSaveAs", "Speichern &unter..."},
                            {"caption mnuClose", "Schlie&ßen"},
                            {"caption mnuConvert", "K&onvertieren"},
                            {"caption mnuQuit", "&Beenden"},
                            {"caption mnuLanguage", "&Sprache"},
                            {"caption mnuDeutsch", "D&eutsch"},
                            {"caption mnuEnglish", "Englisc&h"},
                            {"caption mnuHelp", "&Hilfe"},
                            {"caption mnuInfo", "&Info..."}};
// Has the same keys as kGermanTexts, so both walks are checked on the same controls; keep the two
// lists level. The Switch entry and button are in neither, as their texts name the direction. The
// menu bar has its own key because it can lag behind: in the row with value 3, mnuDatei becomes
// "&File" while the bar still shows "&Datei".
const Pairs kEnglishTexts = {
    {"hint tbnOpen", "Open"},          {"hint tbnSave", "Save"},
    {"hint tbnSaveAs", "Save As..."},  {"hint tbnClose", "Close"},
    {"hint tbnConvert", "Convert"},    {"hint tbnQuit", "Close"},
    {"caption mnuDatei", "&File"},     {"caption mnuOpen", "&Open"},
    {"caption mnuSave", "&Save"},      {"caption mnuSaveAs", "Save &As..."},
    {"caption mnuClose", "&Close"},    {"caption mnuConvert", "C&onvert"},
    {"caption mnuQuit", "E&xit"},      {"caption mnuLanguage", "&Language"},
    {"caption mnuDeutsch", "G&erman"}, {"caption mnuEnglish", "Englis&h"},
    {"caption mnuHelp", "&Help"},      {"caption mnuInfo", "&Info..."}};
// Seen only once the information dialog has shown, so a row that expects these needs a step
// answered with "info". lblV reads "Version" in the German rows too and does not tell the
// languages apart.
const Pairs kEnglishInfo = {{"info Allgemeines", "General"},
                            {"info Autor", "The Author"},
                            {"info GroupBox1", "Address"},
                            {"info Label2", "Quarnel"},
                            {"info lblV", "Version"},
                            {"info Label8", "Phys. Windows - Memory:"},
                            {"info Label10", "Avail. phys. Windows - Memory:"},
                            {"info Label9", "Page-Memory:"},
                            {"info Label11", "Avail Page-Memory:"}};

// Why the page cannot do a row: what a browser keeps from the page.
const Pairs kNoFolder = {{"page",
                          "the page saves through the browser's downloads, whose folder it cannot "
                          "see: nothing stands at the name to ask about, no folder can be chosen"}};

// Appends to its own copy of `a`, so shared lists such as kFiles stay unchanged. Nothing is
// merged: a key in both lists stays twice, and RunRow handles each entry in turn, those of `a`
// first.
Pairs Join(Pairs a, const Pairs& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each row gives Row's fields in order; a list after the expectations is `unable`, and without it
// the row has no marks. Steps of one row act on the same window and build on each other. "enabled"
// reads Save, Save As, Convert, Switch: "0001" with nothing open, "0010" once a source is open,
// "1110" after a conversion, and "0001" again after Close. Keys a row does not name are not
// compared.
std::vector<Row> MakeRows() {
  // Full settings, so the window starts without a message box. std::nullopt is the first run
  // instead, also without a message, while a key that exists but is empty brings one up.
  const Pairs german = Stored("dword:1");
  // "dialogs" is compared as one text, so a row that names it fixes the number, order and wording
  // of all dialogs, message boxes at the start included. Declining notes.txt gives
  // "open||filter=1", a line break and kNotIntel; the gap between the bars is the empty name the
  // dialog started with. A mark must use the exact name View() gives, or it has no effect.
  return {
      Row{"fresh_start",
          kFiles,
          std::nullopt,
          {kQuit},
          Join({{"page0", "INTEL"},
                {"page1", "VEROVEV"},
                {"shown", "0"},
                {"enabled", "0001"},
                {"caption mnuSwitch", "INTEL -> VEROVEV"},
                {"hint tbnSwitch", "VEROVEV -> INTEL"},
                {"menubar", "&Datei|&Sprache|&Hilfe"},
                {"checked mnuDeutsch", "1"},
                {"checked mnuEnglish", "0"},
                {"title", "Quarnel"},
                {"dialogs", ""},
                {"stored Sprache", "1"},
                {"stored WindowTop", "10"},
                {"stored WindowLeft", "10"}},
               kLayoutTexts)},
      Row{"open_cancelled",
          kFiles,
          german,
          {Tool("tbnOpen", {"cancel"})},
          {{"page0", "INTEL"}, {"enabled", "0001"}, {"dialogs", "open||filter=1"}}},
      Row{"open_intel",
          kFiles,
          german,
          {Open("TEST.HEX")},
          {{"page0", "INTEL - TEST.HEX"},
           {"shown", "0"},
           {"enabled", "0010"},
           {"source", kIntel},
           {"dialogs", "open||filter=1"}}},
      Row{"open_text_declined",
          kFiles,
          german,
          {Open("notes.txt", {"no"})},
          {{"page0", "INTEL"},
           {"enabled", "0001"},
           {"source", ""},
           {"dialogs", "open||filter=1\n" + kNotIntel}}},
      Row{"open_text_by_access_letter",
          kFiles,
          german,
          {Open("notes.txt", {"key J"})},
          {{"page0", "INTEL - notes.txt"}, {"enabled", "0010"}, {"source", kText}}},
      Row{"open_text_escape_is_no",
          kFiles,
          german,
          {Open("notes.txt", {"escape"})},
          {{"page0", "INTEL"}, {"enabled", "0001"}, {"source", ""}}},
      Row{"open_text_enter_is_yes",
          kFiles,
          german,
          {Open("notes.txt", {"enter"})},
          {{"page0", "INTEL - notes.txt"}, {"enabled", "0010"}}},
      Row{"open_text_close_box_loads",
          kFiles,
          german,
          {Open("notes.txt", {"closebox"})},
          {{"page0", "INTEL - notes.txt"}, {"enabled", "0010"}}},
      Row{"convert",
          kFiles,
          german,
          {Open("TEST.HEX"), kConvert},
          {{"page0", "INTEL - TEST.HEX"},
           {"page1", "VEROVEV - VEROVEV.HEX"},
           {"shown", "1"},
           {"enabled", "1110"},
           {"target", kListing}}},
      Row{"convert_twice_appends_twice",
          kFiles,
          german,
          {Open("TEST.HEX"), kConvert, Tool("tbnConvert")},
          {{"target", kListing + kListing}}},
      Row{"open_after_convert_keeps_the_target",
          kFiles,
          german,
          {Open("TEST.HEX"), kConvert, Open("TWO.HEX"), kConvert},
          {{"page0", "INTEL - TWO.HEX"},
           {"page1", "VEROVEV - VEROVEV.HEX"},
           {"enabled", "1110"},
           {"target", kListing + "01 0010:41 0041\r\n"}}},
      Row{"convert_without_end_record",
          kFiles,
          german,
          {Open("noend.hex"), Menu("mnuConvert", {"enter"})},
          {{"page1", "VEROVEV"},
           {"shown", "0"},
           {"enabled", "1110"},
           {"target", kListing},
           {"dialogs",
            "open||filter=1\nFehler|noend.hex ist kein INTEL-Hexfile!\r\n Das Startzeichen [:] "
            "fehlt!|OK"}}},
      Row{"disabled_convert_does_nothing",
          kFiles,
          german,
          {Tool("tbnConvert"), Menu("mnuConvert")},
          {{"page1", "VEROVEV"}, {"target", ""}, {"dialogs", ""}}},
      Row{"save",
          kFiles,
          german,
          {Open("TEST.HEX"), kConvert, Tool("tbnSave")},
          {{"file VEROVEV.HEX", kListing}, {"page1", "VEROVEV - VEROVEV.HEX"}}},
      Row{"menu_save_saves",
          kFiles,
          german,
          {Open("TEST.HEX"), kConvert, Menu("mnuSave")},
          {{"file VEROVEV.HEX", kListing}}},
      Row{"save_over_a_file_no",
          Join(kFiles, {{"VEROVEV.HEX", "old"}}),
          german,
          {Open("TEST.HEX"), kConvert, Tool("tbnSave", {"no"})},
          {{"file VEROVEV.HEX", "old"}, {"dialogs", "open||filter=1\n" + kOverwrite}},
          kNoFolder},
      Row{"save_over_a_file_close_box",
          Join(kFiles, {{"VEROVEV.HEX", "old"}}),
          german,
          {Open("TEST.HEX"), kConvert, Tool("tbnSave", {"closebox"})},
          {{"file VEROVEV.HEX", "old"}},
          kNoFolder},
      Row{"save_over_a_file_yes",
          Join(kFiles, {{"VEROVEV.HEX", "old"}}),
          german,
          {Open("TEST.HEX"), kConvert, Tool("tbnSave", {"yes"})},
          {{"file VEROVEV.HEX", kListing}}},
      // Once asked only in the Linux window: whatever stands at the name is
      // asked about, and writing onto a folder fails in the error box.
      Row{"save_onto_a_folder",
          Join(kFiles, {{"VEROVEV.HEX/", ""}}),
          german,
          {Open("TEST.HEX"), kConvert, Tool("tbnSave", {"yes", "ok"})},
          {{"file VEROVEV.HEX", "<folder>"},
           {"dialogs",
            "open||filter=1\n" + kOverwrite +
                "\nQuarnel|Datei <work>/VEROVEV.HEX kann nicht erstellt werden.|OK|+reason"}},
          kNoFolder},
      Row{"save_as_elsewhere_then_save_there",
          kFiles,
          german,
          {Open("TEST.HEX"), kConvert, Tool("tbnSaveAs", {"file sub/OUT.HEX"}), kConvert,
           Tool("tbnSave", {"yes"})},
          {{"page1", "VEROVEV - OUT.HEX"},
           {"file sub/OUT.HEX", kListing + kListing},
           {"file VEROVEV.HEX", "<none>"},
           {"dialogs",
            "open||filter=1\nsave|VEROVEV.HEX|filter=1\nBestätigung|Wollen Sie OUT.HEX wirklich "
            "überschreiben?|&Ja,&Nein"}},
          kNoFolder},
      // Once forgotten by the Windows dialogs: each starts with the name and
      // filter choice of its last accepted showing (the save dialog with the
      // name the command proposes).
      Row{"file_dialogs_keep_name_and_filter",
          kFiles,
          german,
          {Open("TEST.HEX filter=2"), kConvert, Tool("tbnSaveAs", {"file sub/A.HEX filter=2"}),
           Tool("tbnOpen", {"cancel"}), Tool("tbnSaveAs", {"cancel"})},
          {{"dialogs",
            "open||filter=1\nsave|VEROVEV.HEX|filter=1\nopen|TEST.HEX|filter=2\nsave|A.HEX|filter="
            "2"}},
          {{"page",
            "the browser's file chooser takes no name and no filter choice from the page, and "
            "tells none back"}}},
      Row{"switch_open_listing_convert_save",
          kFiles,
          german,
          {Tool("tbnSwitch"), Open("LIST.TXT"), kConvert, Tool("tbnSave")},
          {{"caption mnuSwitch", "VEROVEV -> INTEL"},
           {"hint tbnSwitch", "VEROVEV -> INTEL"},
           {"page0", "VEROVEV - LIST.TXT"},
           {"page1", "INTEL - INTEL.HEX"},
           {"enabled", "1110"},
           {"file INTEL.HEX", kIntel}}},
      Row{"switch_and_back",
          kFiles,
          german,
          {Menu("mnuSwitch"), Menu("mnuSwitch")},
          {{"caption mnuSwitch", "INTEL -> VEROVEV"}, {"page0", "INTEL"}, {"page1", "VEROVEV"}}},
      Row{"close_after_convert",
          kFiles,
          german,
          {Open("TEST.HEX"), kConvert, Tool("tbnClose")},
          {{"page0", "INTEL"},
           {"page1", "VEROVEV"},
           {"shown", "0"},
           {"enabled", "0001"},
           {"source", ""},
           {"target", ""}}},
      Row{"english",
          kFiles,
          german,
          {Menu("mnuEnglish"), kQuit},
          Join(kEnglishTexts, {{"menubar", "&File|&Language|&Help"},
                               {"checked mnuDeutsch", "0"},
                               {"checked mnuEnglish", "1"},
                               {"title", "Quarnel"},
                               {"stored Sprache", "2"}})},
      Row{"german_after_english",
          kFiles,
          german,
          {Menu("mnuEnglish"), Menu("mnuDeutsch")},
          Join(kGermanTexts, {{"menubar", "&Datei|&Sprache|&Hilfe"},
                              {"checked mnuDeutsch", "1"},
                              {"checked mnuEnglish", "0"}})},
      // Once the Windows window's information dialog walked only itself: its
      // showing gives every form the language again, the main window too,
      // but not its menu bar, marks or title.
      Row{"first_start_then_info_walks_the_main_window",
          kFiles,
          std::nullopt,
          {Menu("mnuInfo", {"info"})},
          Join(kGermanTexts, {{"menubar", "&Datei|&Sprache|&Hilfe"},
                              {"info Allgemeines", "Allgemeines"},
                              {"info lblV", "Version"},
                              {"info Label10", "Verfüg. Phys. Windows - Speicher:"}})},
      Row{"stored_3_then_info_speaks_english_but_keeps_the_bar",
          kFiles,
          Stored("dword:3"),
          {Menu("mnuInfo", {"info"}), kQuit},
          Join(Join(kEnglishTexts, kEnglishInfo), {{"menubar", "&Datei|&Sprache|&Hilfe"},
                                                   {"checked mnuDeutsch", "1"},
                                                   {"checked mnuEnglish", "0"},
                                                   {"title", "Quarnel"},
                                                   {"stored Sprache", "3"}})},
      Row{"stored_english",
          kFiles,
          Stored("dword:2"),
          {Menu("mnuInfo", {"info"}), kQuit},
          Join(Join(kEnglishTexts, kEnglishInfo), {{"menubar", "&File|&Language|&Help"},
                                                   {"checked mnuEnglish", "1"},
                                                   {"stored Sprache", "2"},
                                                   {"stored WindowTop", "40"},
                                                   {"stored WindowLeft", "30"},
                                                   {"stored WindowHeight", "420"},
                                                   {"stored WindowWidth", "560"}})},
      // Once the Windows window's dialog had no hints on its outside links,
      // let Escape close it and stood centred on the main window.
      Row{"info_dialog",
          kFiles,
          german,
          {Menu("mnuInfo", {"info"})},
          {{"info hint sbtnIntel", "www.intel.com"},
           {"info hint sbtnVerovev", "www.verovev.example"},
           {"info escape", "stays"},
           {"info page", "0"},
           {"info centred", "yes"},
           {"info Allgemeines", "Allgemeines"},
           {"info Autor", "Der Autor"},
           {"info lblV", "Version"}}},
      // Once read as a failed read by the Windows store (its size counted in
      // UTF-16): a text of up to four bytes is of the wrong type.
      Row{"stored_short_text",
          kFiles,
          Stored("sz:abc"),
          {kQuit},
          {{"dialogs", "Quarnel|Ungültiger Datentyp für 'Sprache'|OK"},
           {"caption mnuClose", "S&chließen"},
           {"stored Sprache", "1"}}},
      Row{"stored_long_text",
          kFiles,
          Stored("sz:abcdef"),
          {kQuit},
          {{"dialogs", "Quarnel|Konnte Daten für 'Sprache' nicht holen.|OK"},
           {"stored Sprache", "1"}}},
      Row{"stored_without_height",
          kFiles,
          Pairs{{"Sprache", "dword:2"}, {"WindowTop", "dword:40"}, {"WindowLeft", "dword:30"}},
          {},
          {{"dialogs", "Quarnel|Konnte Daten für 'WindowHeight' nicht holen.|OK"},
           {"caption mnuClose", "&Close"}}},
      Row{"stored_empty_key",
          kFiles,
          Pairs{{"key", ""}},
          {kQuit},
          {{"dialogs", "Quarnel|Konnte Daten für 'Sprache' nicht holen.|OK"},
           {"stored Sprache", "1"},
           {"stored WindowTop", "10"}}},
      // Once the Windows window made an invisible window of it, which only a
      // task kill ended.
      Row{"stored_off_the_screen",
          kFiles,
          Pairs{{"Sprache", "dword:1"},
                {"WindowTop", "dword:10"},
                {"WindowLeft", "dword:-900"},
                {"WindowHeight", "dword:420"},
                {"WindowWidth", "dword:560"}},
          {},
          {{"on screen", "yes"}, {"dialogs", ""}}},
      // Once the Windows status bar named the work in the stored code's
      // language while the forms still showed German.
      Row{"long_work_speaks_as_the_forms_do",
          kFiles,
          Stored("dword:3"),
          {Open("TEST.HEX")},
          {{"status", "Öffnen … 100 %"}, {"caption mnuClose", "S&chließen"}}},
      Row{"long_work_after_the_information_dialog",
          kFiles,
          Stored("dword:3"),
          {Menu("mnuInfo", {"info"}), Open("TEST.HEX")},
          {{"status", "Opening … 100 %"}, {"caption mnuClose", "&Close"}}},
      Row{"a_vanished_file_reaches_the_error_box",
          Join(kFiles, {{"gone.hex", kIntel}}),
          german,
          {Tool("tbnOpen", {"gone gone.hex", "ok"})},
          {{"page0", "INTEL"},
           {"enabled", "0001"},
           {"dialogs",
            "open||filter=1\nQuarnel|Datei <work>/gone.hex kann nicht geöffnet "
            "werden.|OK|+reason"}},
          {{"page",
            "the browser starts reading a chosen file at once, so the driver cannot remove it "
            "between the choice and the read; and the page, handed a file without its folder, "
            "could not name the folder in the message"}}},
  };
}

}  // namespace

// Hands out one shared table, so references to its rows stay valid until the program's static
// objects are destroyed.
const std::vector<Row>& Rows() {
  // Built once, on the first call, even if several threads make it together. MakeRows reads the
  // constants above, so that call must come after they are initialised, not from a static
  // initialiser in another source file.
  static const std::vector<Row> rows = MakeRows();
  return rows;
}

}  // namespace quarnel::parity
