// Entry point of the cubby program.
#include <cstdio>
#include <exception>
#include <string>

#include "app/AppOptions.h"
#include "app/Application.h"

// Parses the command line, runs the program and turns the outcome into an exit code: 2 for bad
// options, 0 after help, 1 for an escaped std::exception, otherwise RunApplication's own result.
int main(int argc, char** argv) {
  cubby::app::AppOptions options;
  std::string error;
  if (!cubby::app::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "cubby: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(cubby::app::UsageText().c_str(), stdout);
    return 0;
  }
  try {
    return cubby::app::RunApplication(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cubby: internal error: %s\n", e.what());
    return 1;
  }
}
