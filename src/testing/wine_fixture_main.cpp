// The once-per-run setup and cleanup of the Wine suite, as CTest fixtures:
//   filedlg_wine_fixture setup|cleanup DIR
#include <exception>
#include <iostream>
#include <string>

#include "testing/wine_session.h"

int main(int argc, char** argv) {
  const std::string step = argc == 3 ? argv[1] : "";
  try {
    if (step == "setup") return testing_support::PrepareWinePlace(argv[2]);
    if (step == "cleanup") return testing_support::TearDownWinePlace(argv[2]);
  } catch (const std::exception& e) {
    std::cout << "Wine " << step << " failed: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: filedlg_wine_fixture setup|cleanup DIR\n";
  return 2;
}
