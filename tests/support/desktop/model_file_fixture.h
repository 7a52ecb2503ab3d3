// Fixture writer for native model files: builds the bytes of a model file
// (magic, equations and notes with their objects and styles, datasets,
// settings text, window layout) from a plain description. It follows the
// files' item tables on its own, independent of the document code that reads
// and writes them, so that each checks the other.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/chemrxn.h"
#include "tests/support/desktop/settings_text_fixture.h"

namespace fixture {

// The 13 bytes that open a native model file.
extern const std::string kModelMagic;

struct Font {
  std::string face;
  int size = 0;  // twips
  bool bold = false;
  bool italic = false;
  bool underline = false;
  uint32_t colour = 0;
  int pitchAndFamily = 0;
  int charset = 0;
};

struct Run {
  int length = 0;
  int style = 0;  // index into Text::styles
};

struct Reaction {
  int number = 0;
  std::string reactants;  // the sides as text, "2 A + B"
  std::string products;
  float kf = 1;
  float kr = 1;
};

// The engine's reaction of a description, its sides parsed.
chemrxn::rxn ToRxn(const Reaction& reaction);

// An embedded object: opaque OLE bytes, or a chemical reaction.
struct Object {
  int position = 0;
  bool isReaction = false;
  std::string oleBytes;
  Reaction reaction;

  static Object Ole(int position, std::string bytes);
  static Object Rxn(int position, Reaction reaction);
};

struct InitialValue {
  std::string name;
  float value = 0;
};

// A text with objects, as an editor window's storage keeps it.
struct Text {
  std::string text;
  std::vector<Run> runs;
  std::vector<Font> styles;  // style i is stored under id i
  std::vector<Object> objects;
  std::vector<InitialValue> inits;
};

struct Dataset {
  std::string name;  // "#" included
  bool hasBody = true;
  bool twoD = false;
  int rows = 0;
  int cols = 0;
  std::vector<float> values;  // row after row

  static Dataset Vector(std::string name, const std::vector<std::pair<float, float>>& points);
  static Dataset Table(std::string name, int rows, int cols, std::vector<float> values);
  static Dataset NameOnly(std::string name);
};

struct ModelFile {
  // Stored as record 17 when it holds objects, else as string 0 (for a
  // flowchart document: the flowchart's model data).
  Text equations;
  Font equationFont;
  bool flowchart = false;
  bool stopOnException = true;
  bool fastExecution = true;
  bool flowchartVisible = false;
  Rect equationsRect;
  bool equationsOpen = false;
  Text notes;
  Rect notesRect;
  bool notesOpen = false;
  Rect parametersRect;
  bool parametersOpen = false;
  Rect datasetsRect;
  bool datasetsOpen = false;
  std::vector<Dataset> datasets;
  Rect slidersRect;
  bool slidersOpen = false;
  std::string settings;  // item 9: a SettingsText or any bytes
  bool reactionDisplay[4] = {true, true, true, true};  // items 18 to 21
  std::set<int> omit;    // top-level ids to leave out
  Items extra;           // written last into the top-level record
};

// The whole file: magic, then the top-level record.
std::string ModelFileBytes(const ModelFile& model);
// Writes ModelFileBytes to path; throws std::runtime_error when it cannot.
void WriteModelFile(const std::string& path, const ModelFile& model);

// The records that model files hold, for tests that build their own.
void WriteFontRecord(ItemWriter& parent, int id, const Font& font);
void WriteTextRecord(ItemWriter& parent, int id, const Text& text);
void WriteDatasetsRecord(ItemWriter& parent, int id, const std::vector<Dataset>& datasets);

}  // namespace fixture
