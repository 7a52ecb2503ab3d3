// Native model files from descriptions: the top-level items in the order the
// document writes them, the text-with-objects, font and dataset records.
#include "tests/support/desktop/model_file_fixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "desktop/document/file/item_stream.h"

namespace fixture {

// Builds a model file in memory: the magic, then one top-level record filled by WriteTopLevel.
// Nested records are written by an ItemWriter opened on its parent and closed before the parent is
// used again. The public record writers serve both this path and tests that assemble their own
// records. WriteModelFile only puts the finished bytes on disk.
const std::string kModelMagic = std::string(1, '\x01') + "QuorvelModel";

namespace {

// Top-level items of the model file.
enum ModelItem : int {
  kEquationText = 0,
  kEquationFont = 1,
  kFlowchart = 2,
  kStopOnException = 3,
  kFastExecution = 4,
  kEquationsRect = 5,
  kEquationsOpen = 6,
  kParametersRect = 7,
  kParametersOpen = 8,
  kSettingsText = 9,
  kFlowchartVisible = 10,
  kNotes = 11,
  kNotesOpen = 12,
  kNotesRect = 13,
  kDatasets = 14,
  kDatasetsOpen = 15,
  kDatasetsRect = 16,
  kEquationObjects = 17,
  kReactionDisplay = 18,  // 18 to 21, one bit each
  kSlidersRect = 22,
  kSlidersOpen = 23,
};

// Items of a text-with-objects record.
enum TextItem : int { kText = 0, kObjects = 1, kInits = 2, kRuns = 3, kStyles = 4 };

// Items of an object's sub-record.
enum ObjectItem : int { kObjectPosition = 0, kObjectOle = 2, kObjectReaction = 3 };

// An object holds its position and then one of two bodies; isReaction picks which, and the fields
// of the other body are ignored.
void WriteObject(ItemWriter& w, const Object& object) {
  w.PutInt(kObjectPosition, object.position);
  if (!object.isReaction) {
    w.PutString(kObjectOle, object.oleBytes);
    return;
  }
  const Reaction& r = object.reaction;
  ItemWriter rxn(w, kObjectReaction);
  rxn.PutInt(0, r.number);
  rxn.PutString(1, r.reactants);
  rxn.PutString(2, r.products);
  rxn.PutFloat(3, r.kf);
  rxn.PutFloat(4, r.kr);
  rxn.Close();
}

void WriteDataset(ItemWriter& w, const Dataset& d) {
  w.PutString(0, d.name);
  // Without a body the record ends after the name, so rows, cols and values are not looked at.
  if (!d.hasBody) return;
  w.PutMatrix(1, d.rows, d.cols, d.values.data());
  // The flag is left out for a vector, not written as false.
  if (d.twoD) w.PutBool(2, true);
}

// Puts one top-level item unless the test left its id out.
class TopLevel {
public:
  // Keeps references to both arguments, so the writer and the set must outlive this object.
  TopLevel(ItemWriter& w, const std::set<int>& omit) : w_(w), omit_(omit) {}
  bool Wants(int id) const { return !omit_.count(id); }
  void Bool(int id, bool v) {
    if (Wants(id)) w_.PutBool(id, v);
  }
  void RectItem(int id, const Rect& r) {
    if (Wants(id)) w_.PutRect(id, r);
  }
  void String(int id, const std::string& s) {
    if (Wants(id)) w_.PutString(id, s);
  }

private:
  ItemWriter& w_;
  const std::set<int>& omit_;
};

// The calls follow the file's order, not the ids: 10 comes before 5, and 17 before 13. Moving a
// line changes the bytes.
void WriteTopLevel(ItemWriter& w, const ModelFile& m) {
  TopLevel top(w, m.omit);
  // Records ask Wants before they are opened, so that an omitted one leaves no empty record
  // behind.
  if (top.Wants(kEquationFont)) WriteFontRecord(w, kEquationFont, m.equationFont);
  top.Bool(kFlowchart, m.flowchart);
  top.Bool(kStopOnException, m.stopOnException);
  top.Bool(kFastExecution, m.fastExecution);
  top.Bool(kFlowchartVisible, m.flowchartVisible);
  top.RectItem(kEquationsRect, m.equationsRect);
  top.Bool(kEquationsOpen, m.equationsOpen);
  // Only one of the two forms is written. Without objects just the text goes out as item 0, and
  // the equations' runs, styles and initial values are dropped; one object is enough to bring them
  // all in under item 17.
  if (m.equations.objects.empty())
    top.String(kEquationText, m.equations.text);
  else if (top.Wants(kEquationObjects))
    WriteTextRecord(w, kEquationObjects, m.equations);
  top.RectItem(kNotesRect, m.notesRect);
  top.Bool(kNotesOpen, m.notesOpen);
  if (top.Wants(kNotes)) WriteTextRecord(w, kNotes, m.notes);
  top.RectItem(kParametersRect, m.parametersRect);
  top.Bool(kParametersOpen, m.parametersOpen);
  top.RectItem(kDatasetsRect, m.datasetsRect);
  top.Bool(kDatasetsOpen, m.datasetsOpen);
  if (top.Wants(kDatasets)) WriteDatasetsRecord(w, kDatasets, m.datasets);
  top.RectItem(kSlidersRect, m.slidersRect);
  top.Bool(kSlidersOpen, m.slidersOpen);
  top.String(kSettingsText, m.settings);
  // Bit 2, for example, is item 20, and each of the four can be omitted alone.
  for (int bit = 0; bit < 4; ++bit) top.Bool(kReactionDisplay + bit, m.reactionDisplay[bit]);
  // The extra items bypass the omit set, so a test can omit an id and write its own version here.
  if (m.extra) m.extra(w);
}

}  // namespace

chemrxn::rxn ToRxn(const Reaction& reaction) {
  chemrxn::rxn r;
  r.number = reaction.number;
  r.left = chemrxn::parse(reaction.reactants);
  r.right = chemrxn::parse(reaction.products);
  r.kf = reaction.kf;
  r.kr = reaction.kr;
  return r;
}

Object Object::Ole(int position, std::string bytes) {
  Object o;
  o.position = position;
  o.oleBytes = std::move(bytes);
  return o;
}

Object Object::Rxn(int position, Reaction reaction) {
  Object o;
  o.position = position;
  o.isReaction = true;
  o.reaction = std::move(reaction);
  return o;
}

Dataset Dataset::Vector(std::string name, const std::vector<std::pair<float, float>>& points) {
  Dataset d;
  d.name = std::move(name);
  // One row per point: (1,2) and (3,4) give 2 rows, 2 columns and the values 1 2 3 4.
  d.rows = static_cast<int>(points.size());
  d.cols = 2;
  for (const auto& p : points) {
    d.values.push_back(p.first);
    d.values.push_back(p.second);
  }
  return d;
}

Dataset Dataset::Table(std::string name, int rows, int cols, std::vector<float> values) {
  // The counts are widened before they are multiplied, so a large table does not overflow int. A 2
  // by 3 table needs exactly 6 values.
  if (values.size() != static_cast<size_t>(rows) * static_cast<size_t>(cols))
    throw std::invalid_argument("dataset table needs rows x columns values");
  Dataset d;
  d.name = std::move(name);
  d.twoD = true;
  d.rows = rows;
  d.cols = cols;
  d.values = std::move(values);
  return d;
}

Dataset Dataset::NameOnly(std::string name) {
  Dataset d;
  d.name = std::move(name);
  d.hasBody = false;
  return d;
}

// Items 6 and 7 are written before 4 and 5; the order is part of the bytes.
void WriteFontRecord(ItemWriter& parent, int id, const Font& f) {
  ItemWriter w(parent, id);
  w.PutString(0, f.face);
  w.PutInt(1, f.size);
  w.PutBool(2, f.bold);
  w.PutBool(3, f.italic);
  w.PutBool(6, f.underline);
  w.PutInt(7, static_cast<int>(f.colour));
  w.PutInt(4, f.pitchAndFamily);
  w.PutInt(5, f.charset);
  w.Close();
}

void WriteTextRecord(ItemWriter& parent, int id, const Text& t) {
  ItemWriter w(parent, id);
  w.PutString(kText, t.text);
  // Runs and styles go in together: styles given without any run are not written.
  if (!t.runs.empty()) {
    SubRecords(w, kRuns, t.runs, [](ItemWriter& sub, const Run& r) {
      sub.PutInt(0, r.length);
      sub.PutInt(1, r.style);
    });
    ItemWriter styles(w, kStyles);
    // The id is the style's index, so a run with style 1 refers to the font stored under id 1.
    for (size_t i = 0; i < t.styles.size(); ++i) WriteFontRecord(styles, static_cast<int>(i), t.styles[i]);
    styles.Close();
  }
  if (!t.objects.empty()) SubRecords(w, kObjects, t.objects, WriteObject);
  if (!t.inits.empty()) {
    SubRecords(w, kInits, t.inits, [](ItemWriter& sub, const InitialValue& v) {
      sub.PutString(0, v.name);
      sub.PutFloat(1, v.value);
    });
  }
  w.Close();
}

void WriteDatasetsRecord(ItemWriter& parent, int id, const std::vector<Dataset>& datasets) {
  // Called even for an empty list, unlike the lists inside a text record, which are then left out.
  SubRecords(parent, id, datasets, WriteDataset);
}

std::string ModelFileBytes(const ModelFile& model) {
  std::ostringstream out;
  out << kModelMagic;
  ItemWriter w(out);
  WriteTopLevel(w, model);
  // The record is closed before the bytes are copied out, so that the copy holds it finished.
  w.Close();
  return out.str();
}

void WriteModelFile(const std::string& path, const ModelFile& model) {
  const std::string bytes = ModelFileBytes(model);
  // Binary mode keeps newline bytes in the data as they are on every platform.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  // Checked after the close, so that a failed open, a short write and a failed flush all end up
  // here.
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace fixture
