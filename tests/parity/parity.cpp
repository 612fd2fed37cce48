/*
 * Runs one row of the table through a driver and returns what differs from its expectations.
 * Observed texts pass through Portable before they are compared, so rows write their expected
 * paths with <work>/. RunRow itself acts on the failing marks, but not on the unable ones: the
 * caller asks Unable first.
 */
#include "parity.h"

#include <algorithm>
#include <iostream>

namespace quarnel::parity {

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

std::string Portable(std::string text, const std::string& workFolder) {
  for (std::size_t at = text.find(workFolder); !workFolder.empty() && at != std::string::npos;
       at = text.find(workFolder, at)) {
    // The rest of a name after the folder: up to a blank or the text's end.
    std::size_t end = text.find_first_of(" \r\n", at + workFolder.size());
    if (end == std::string::npos) end = text.size();
    std::string rest = text.substr(at + workFolder.size(), end - at - workFolder.size());
    std::replace(rest.begin(), rest.end(), '\\', '/');
    const std::string shown = "<work>/" + rest;
    text.replace(at, end - at, shown);
    // Goes on after the inserted text, so a folder name found inside that is not replaced again
    // without end.
    at += shown.size();
  }
  return text;
}

namespace {

std::optional<std::string> Mark(const Pairs& marks, const std::string& view) {
  for (const auto& [marked, reason] : marks)
    if (marked == view) return reason;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Unable(const Row& row, const std::string& view) {
  return Mark(row.unable, view);
}

std::vector<std::string> RunRow(ParityDriver& driver, const Row& row) {
  for (const auto& [name, bytes] : row.files) driver.PutFile(name, bytes);
  driver.StoreSettings(row.settings);
  driver.Start();
  for (const Step& step : row.steps) driver.Do(step);
  std::vector<std::string> differences;
  for (const auto& [key, expected] : row.expect) {
    const std::string seen = Portable(driver.Observe(key), driver.WorkFolder());
    if (seen != expected && seen != kNotApplicable)
      differences.push_back(key + ": seen <" + seen + ">, expected <" + expected + ">");
  }
  // A row whose keys are all not applicable here has no differences and so counts as holding.
  if (const auto failing = Mark(row.failing, driver.View())) {
    if (differences.empty())
      return {"the row holds now, though marked as failing here (" + *failing + ")"};
    // The known difference, shown but not counted.
    std::cerr << row.name << " fails as known on " << driver.View() << " (" << *failing << "):\n";
    for (const std::string& difference : differences) std::cerr << "  " << difference << "\n";
    return {};
  }
  return differences;
}

}  // namespace quarnel::parity
