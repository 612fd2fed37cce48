// Prints the table as JSON, for the page's driver in the browser, which
// runs the same rows as the C++ drivers: one object a row, with the
// fields of Row by their names; a missing settings value is null.
#include <iostream>

#include "parity.h"
#include "web_page/json_text.h"

namespace {

using quarnel::JsonString;
using quarnel::parity::Pairs;

std::string PairsJson(const Pairs& pairs) {
  std::string json = "[";
  for (const auto& [name, value] : pairs)
    json += (json.size() > 1 ? "," : "") + std::string("[") + JsonString(name) + "," +
            JsonString(value) + "]";
  return json + "]";
}

}  // namespace

int main() {
  std::string json = "[";
  for (const quarnel::parity::Row& row : quarnel::parity::Rows()) {
    json += json.size() > 1 ? ",\n" : "\n";
    json += "{\"name\":" + JsonString(row.name) + ",\"files\":" + PairsJson(row.files) +
            ",\"settings\":" + (row.settings ? PairsJson(*row.settings) : "null") + ",\"steps\":[";
    for (std::size_t at = 0; at < row.steps.size(); ++at) {
      json += (at ? "," : "") + std::string("{\"act\":") + JsonString(row.steps[at].act) +
              ",\"answers\":[";
      for (std::size_t answer = 0; answer < row.steps[at].answers.size(); ++answer)
        json += (answer ? "," : "") + JsonString(row.steps[at].answers[answer]);
      json += "]}";
    }
    json += "],\"expect\":" + PairsJson(row.expect) + ",\"unable\":" + PairsJson(row.unable) +
            ",\"failing\":" + PairsJson(row.failing) + "}";
  }
  std::cout << json << "\n]\n";
  return 0;
}
