#include "convert_command.h"
#include "file_access.h"

int main(int argc, char** argv) {
  quarnel::RemoveTemporaryFilesOnSignals();
  return quarnel::RunConvertCommand(argc, argv);
}
