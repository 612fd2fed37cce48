/*
 * Calls RemoveTemporaryFilesOnSignals before the command runs; the command's status becomes the
 * program's.
 */
#include "cli/convert_command.h"
#include "files/file_access.h"

int main(int argc, char** argv) {
  quarnel::RemoveTemporaryFilesOnSignals();
  return quarnel::RunConvertCommand(argc, argv);
}
