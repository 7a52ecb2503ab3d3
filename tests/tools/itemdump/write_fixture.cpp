// Writes the model file whose tree the itemdump test expects, and a damaged
// copy of it cut short: write_fixture GOOD DAMAGED.
#include <fstream>
#include <iostream>

#include "tests/support/desktop/model_file_fixture.h"

namespace {

// Builds the model in memory. The itemdump test compares against the tree of this exact content,
// so a changed value here may need the expected tree changed with it.
fixture::ModelFile Model() {
  fixture::ModelFile m;
  m.equations.text = "k = 0.5\r\nx' = -k*x\r\ninit x = 1\r\n";
  m.equationFont.face = "Courier New";
  m.equationFont.size = 200;
  m.equationFont.pitchAndFamily = 49;
  m.equationsRect = {10, 20, 410, 320};
  m.equationsOpen = true;
  m.stopOnException = false;

  m.notes.text = "Decay\r\n\"half-life\"\t\xB2";
  m.notes.styles.push_back({"Arial", 240, true, false, false, 0x0000FF, 34, 0});
  m.notes.styles.push_back({"Arial", 200});
  m.notes.runs = {{5, 0}, {16, 1}};
  m.notes.objects.push_back(fixture::Object::Ole(7, std::string("\xD0\xCF\x11\xE0", 4)));
  m.notesRect = {0, 0, 200, 100};

  // Fractions such as 0.5, 0.25 and -1.5 are exact in binary, so these floats carry no rounding
  // error into the printed tree.
  m.datasets.push_back(fixture::Dataset::Vector("#decay", {{0, 1}, {1, 0.5f}}));
  // The sizes 2 and 3 call for 2 * 3 = 6 values, which the list supplies.
  m.datasets.push_back(fixture::Dataset::Table("#grid", 2, 3, {0, 1, 2, 10, 0.25f, -1.5f}));
  m.datasets.push_back(fixture::Dataset::NameOnly("#empty"));
  m.datasetsOpen = true;

  fixture::Settings s;
  s.method = "Euler";
  // Differs from the 0.5 in the equation text, so the two values of k can be told apart in the
  // output.
  s.parameters = {{"k", 0.75}};
  s.sliders.push_back({"k", 0, 1, 0.1, false, false});
  fixture::GraphWindow window;
  window.rect = fixture::Rect{5, 5, 505, 405};
  window.paramPlot = "k";
  window.pages.push_back([](ItemWriter& page) {
    page.PutString(0, "Euler");  // stored once: the method's name above
    page.PutDouble(1, 0.1);
  });
  window.currentPage = 0;
  s.graphWindows.push_back(window);
  // The settings are turned into text at this point, so changes to s after this line would not
  // reach the model.
  m.settings = fixture::SettingsText(s);
  m.omit = {20, 21};
  return m;
}

bool Write(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the check makes an error in the final flush count as a failed write.
  out.close();
  if (!out) std::cerr << "write_fixture: cannot write " << path << '\n';
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: write_fixture GOOD DAMAGED\n";
    return 2;
  }
  const std::string bytes = fixture::ModelFileBytes(Model());
  // Cut in the middle of the top-level index: the trailer is gone.
  const std::string damaged = bytes.substr(0, bytes.size() - 12);
  // The damaged copy is written only if the good one succeeded. The exit code is 0 when both are
  // written, 1 when a write fails and 2 for wrong usage.
  return Write(argv[1], bytes) && Write(argv[2], damaged) ? 0 : 1;
}
