// The text-with-objects storage: its record in the item stream, style runs,
// embedded objects and their memory storages, the model text with its
// position map, the reaction write-back and the translation of read texts.
#include "desktop/document/file/text_storage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

#include "desktop/document/editor/chem_rxn_interface.h"
#include "desktop/document/export/xml_export.h"
#include "desktop/document/file/item_stream.h"
#include "platform/ole/class_registry.h"
#include "platform/ole/data_object.h"
#include "platform/ole/memory_storage.h"
#include "platform/ole/ole_persist.h"

namespace {

// Items of the storage's record.
enum TextItem : int { kText = 0, kObjects = 1, kInits = 2, kRuns = 3, kStyles = 4 };
// Items of one run, one initial value and one object.
enum RunItem : int { kRunLength = 0, kRunStyle = 1 };
enum InitItem : int { kInitName = 0, kInitValue = 1 };
// Each object writes either item 2 or item 3, never both. loadObjects tries item 2 first and takes
// an empty string there as the sign to look for a reaction.
enum ObjectItem : int { kObjectPosition = 0, kObjectOle = 2, kObjectReaction = 3 };
// Items of a reaction's record.
enum ReactionItem : int { kRxnNumber = 0, kRxnLeft = 1, kRxnRight = 2, kRxnKf = 3, kRxnKr = 4 };

constexpr char kInvalidStyleIndex[] = "invalid style index";
constexpr char kMissingStyleInfo[] = "missing style info";
constexpr char kInvalidObjectPosition[] = "invalid object position";
constexpr char kTranslationError[] = "text translation error";
constexpr char kOffsetMapError[] = "OffsetMap error";
constexpr char kMapCorrupted[] = "TWStorage map has been corrupted!";
constexpr char kInsertionFailed[] = "object insertion failed";

// Stands in for a rate constant that a stored reaction lacks.
constexpr float kDefaultRateConstant = 1.0f;
constexpr uint32_t kReactionContexts =
    ole::CLSCTX_INPROC_SERVER | ole::CLSCTX_INPROC_HANDLER | ole::CLSCTX_LOCAL_SERVER;

// What a new reaction's placeholder is written as: the blank alone before a
// line end, else the blank on a line of its own.
constexpr char kPlaceholder[] = " ";
constexpr char kPlaceholderLine[] = " \r\n";
constexpr int kLineEndLength = 2;

// Bytes of the Macintosh character set that the equation language writes
// with two characters or as plain quotes.
constexpr char kMacNotEqual = '\xAD';
constexpr char kMacLessEqual = '\xB2';
constexpr char kMacGreaterEqual = '\xB3';
constexpr char kMacEllipsis = '\xC9';
constexpr char kMacDoubleQuoteOpen = '\xD2';
constexpr char kMacDoubleQuoteClose = '\xD3';
constexpr char kMacQuoteOpen = '\xD4';
constexpr char kMacQuoteClose = '\xD5';
const std::string kLineEndChars = "\r\n";
// Built from kLineEndChars, which has to stay defined above it to be initialised first. Each
// character listed here needs a case in the switch of Translate, whose default throws.
const std::string kMacChars = kLineEndChars + kMacNotEqual + kMacLessEqual + kMacGreaterEqual +
                              kMacEllipsis + kMacDoubleQuoteOpen + kMacDoubleQuoteClose +
                              kMacQuoteOpen + kMacQuoteClose;

// A null side becomes an empty string, in the record and in the tagged text alike.
std::string SideText(const RCPtr<chemrxn::enode>& side) { return side ? side->str() : std::string(); }

// Null for an object of another kind, so callers use the result both as the test and as the
// access.
const TWStorage::ChemRxn* AsReaction(const RCPtr<TWStorage::Object>& object) {
  return dynamic_cast<const TWStorage::ChemRxn*>(object.get());
}

std::string CannotBeSaved(int position) {
  return "object at " + std::to_string(position) + " cannot be saved";
}

}  // namespace

// The lock bytes are made to own the block (the true argument) and the storage holds the lock
// bytes, so releasing the storage frees the block. Callers keep the handle only to read the block
// and must not free it.
ole::ComPtr<ole::IStorage> OpenMemoryStorage(sys::HGlobal& block) {
  const bool create = !block;
  if (create) {
    block = sys::GlobalAlloc(sys::kGlobalMoveable, 0);
    if (!block) return nullptr;
  }
  ole::ComPtr<ole::ILockBytes> bytes;
  if (ole::Failed(ole::CreateLockBytesOnGlobal(block, true, bytes.Put()))) {
    // No lock bytes own the block at this point, so it is freed by hand, even when the caller
    // passed it in.
    sys::GlobalFree(block);
    block = sys::HGlobal{};
    return nullptr;
  }
  ole::ComPtr<ole::IStorage> storage;
  if (create)
    ole::CreateStorageOnLockBytes(bytes.Get(), storage.Put());
  else
    ole::OpenStorageOnLockBytes(bytes.Get(), storage.Put());
  // From here the storage alone keeps the lock bytes alive. If there is no storage, this release
  // frees the block, and the handle is nulled so that the caller is not left with a dead one.
  bytes.Reset();
  if (!storage) block = sys::HGlobal{};
  return storage;
}

// ---- the objects ----

TWStorage::Object::~Object() = default;

ole::ComPtr<ole::IStorage> TWStorage::OleObj::CreateStorage() const {
  sys::HGlobal block = ole::BlockFromBytes(data);
  // A null handle must not go on to OpenMemoryStorage, which would take it as a request for a new
  // storage and return an empty one in place of the failure.
  if (!block) return nullptr;
  return OpenMemoryStorage(block);
}

void TWStorage::OleObj::Save(ItemWriter& w) const { w.PutString(kObjectOle, data); }

// Such an object leaves nothing in the tagged text; reactions alone are written there.
void TWStorage::OleObj::WriteTaggedText(FILE*, int) const {}

ole::ComPtr<ole::IStorage> TWStorage::ChemRxn::CreateStorage() const {
  // The reaction goes into a live server object through IChemRxn, and the same object then saves
  // itself through IPersistStorage, so the result has the layout the server reads back.
  auto reaction = ole::CreateInstance<IChemRxn>(CLSID_ChemRxn, kReactionContexts);
  if (!reaction) return nullptr;
  reaction->SetRxn(*this);
  auto persist = ole::Query<ole::IPersistStorage>(reaction);
  reaction.Reset();
  if (!persist) return nullptr;
  sys::HGlobal block{};
  ole::ComPtr<ole::IStorage> storage = OpenMemoryStorage(block);
  if (!storage || ole::Failed(ole::OleSave(persist.Get(), storage.Get(), false))) return nullptr;
  // The local block handle is dropped without being freed, because the returned storage owns the
  // block.
  return storage;
}

void TWStorage::ChemRxn::Save(ItemWriter& w) const {
  ItemWriter record(w, kObjectReaction);
  record.PutInt(kRxnNumber, number);
  record.PutString(kRxnLeft, SideText(left));
  record.PutString(kRxnRight, SideText(right));
  record.PutFloat(kRxnKf, kf);
  record.PutFloat(kRxnKr, kr);
  record.Close();
}

void TWStorage::ChemRxn::WriteTaggedText(FILE* file, int position) const {
  std::fprintf(file, "<ChemicalReactionPanel>\n<StartOffset> %d </StartOffset>\n<NUM> %d </NUM>\n",
               position, number);
  std::fprintf(file, "<LHS> %s </LHS>\n<RHS> %s </RHS>\n", SideText(left).c_str(),
               SideText(right).c_str());
  std::fprintf(file, "<KF> %s </KF>\n<KR> %s </KR>\n</ChemicalReactionPanel>\n",
               ExportNumber(kf).c_str(), ExportNumber(kr).c_str());
}

// ---- content ----

TWStorage::TWStorage(const TWStorage& other)
    : text(other.text), objects(other.objects), inits(other.inits), styles(other.styles) {
  // A run holds an iterator into the styles of its own storage, so copying it as it is would leave
  // it pointing into other. Each font is looked up again in the styles copied just above, which
  // have the same keys, so the look-up succeeds.
  runs.reserve(other.runs.size());
  for (const Run& run : other.runs) runs.push_back({run.length, styles.find(run.style->first)});
}

TWStorage& TWStorage::operator=(const TWStorage& other) {
  if (this != &other) {
    // The copy is complete before anything here changes, so a throw while copying leaves this
    // storage as it was. Styles and runs must be swapped together.
    TWStorage copy(other);
    text.swap(copy.text);
    objects.swap(copy.objects);
    inits.swap(copy.inits);
    styles.swap(copy.styles);  // the runs' entries move with the nodes
    runs.swap(copy.runs);
  }
  return *this;
}

void TWStorage::Clear() {
  text.clear();
  objects.clear();
  inits.clear();
  // Runs go before the styles their iterators point into.
  runs.clear();
  styles.clear();
}

TWStorage::Styles::const_iterator TWStorage::addStyle(const FontSpec& font, int index) {
  // When the font is there already, its entry keeps the index it has and the given one is dropped.
  return styles.emplace(font, index).first;
}

void TWStorage::AddRun(const FontSpec& font, int length) {
  runs.push_back({length, addStyle(font, static_cast<int>(styles.size()))});
}

void TWStorage::AddObject(int position, ole::IOleObject* object) {
  if (auto reaction = ole::Query<IChemRxn>(object)) {
    chemrxn::rxn* held = nullptr;
    // A reaction object that hands out no reaction is an error; it is not saved as bytes instead.
    if (ole::Failed(reaction->GetRxn(&held)) || !held) throw std::runtime_error(CannotBeSaved(position));
    objects.emplace(position, new ChemRxn(*held));
    return;
  }
  sys::HGlobal block{};
  ole::ComPtr<ole::IStorage> storage = OpenMemoryStorage(block);
  auto persist = ole::Query<ole::IPersistStorage>(object);
  if (!storage || !persist || ole::Failed(ole::OleSave(persist.Get(), storage.Get(), false)))
    throw std::runtime_error(CannotBeSaved(position));
  // The bytes are taken while storage is still held, since the block is freed with it. If the
  // position is already occupied, emplace keeps the earlier object.
  objects.emplace(position, new OleObj(ole::BytesOfBlock(block)));
}

// ---- reactions ----

void TWStorage::AddReactions(chemrxn::generator& gen) const {
  for (const auto& [position, object] : objects)
    if (const ChemRxn* reaction = AsReaction(object)) gen.add(*reaction);
  PutInits(gen);
}

void TWStorage::PutInits(chemrxn::generator& gen) const {
  for (const InitialValue& init : inits) gen.setInit(init.name, init.value);
}

void TWStorage::TakeInits(chemrxn::generator& gen) {
  // Appends without clearing, which is why ApplyReactions empties inits first.
  for (const std::string& name : gen.substances())
    inits.push_back({name, static_cast<float>(gen.getInit(name))});
}

// Walks the objects in position order, copies the text before each reaction and puts the equations
// where its one-character placeholder stood. p is the first character of text not copied yet.
// Other objects are passed over, so their placeholders stay in the output.
void TWStorage::ModelText(std::string& out, OffsetMap* map) const {
  std::unique_ptr<chemrxn::generator> gen(chemrxn::generator::create());
  AddReactions(*gen);
  out.clear();
  size_t p = 0;
  for (const auto& [q, object] : objects) {
    const ChemRxn* reaction = AsReaction(object);
    if (!reaction) continue;
    out.append(text, p, q - p);
    const int s = static_cast<int>(out.size());
    const std::string generated = gen->generate(reaction->number);
    out += generated;
    // The map leads from the model text back to text, so the equations count as lost and the
    // placeholder as gained. With "ab", a placeholder, "c" and the equations "xyz", s is 2: the
    // first insert leaves a range 0 to 2 and one from 5 with shift -3, the second makes that -2.
    // Model position 5, the c, then maps to 3, and position 3 inside the equations falls into the
    // gap and maps to 2, the placeholder.
    if (map) {
      map->insert(s, -static_cast<int>(generated.size()));
      map->insert(s, 1);
    }
    p = q + 1;
  }
  out.append(text, p, std::string::npos);
}

bool TWStorage::lineEndAt(size_t pos) const {
  // The bound makes a lone CR at the very end of the text count as no line end.
  return pos + 1 < text.size() && text[pos] == '\r' && text[pos + 1] == '\n';
}

void TWStorage::removeReactions(chemrxn::generator& gen, int& p) {
  auto gone = [&gen](const Objects::value_type& entry) {
    const ChemRxn* reaction = AsReaction(entry.second);
    return reaction && !gen.exists(reaction->number);
  };
  // ShiftObjects rebuilds the map and ends all iterators, so each round searches afresh from p;
  // entries before p have been looked at already. p finishes at the place of the last removal, or
  // unchanged if there was none, and placeReactions starts from it.
  for (auto it = std::find_if(objects.begin(), objects.end(), gone); it != objects.end();
       it = std::find_if(objects.lower_bound(p), objects.end(), gone)) {
    const int q = it->first;
    // The entry has to go before the shift, which would otherwise move it too.
    objects.erase(it);
    // Measured before the text is erased. A placeholder at 0 followed by CR LF takes 3 characters
    // with it, and an object at 3 moves to 0.
    const int removed = lineEndAt(q + 1) ? 1 + kLineEndLength : 1;
    text.erase(q, removed);
    ShiftObjects(q, -removed);
    p = q;
  }
}

void TWStorage::placeReactions(chemrxn::generator& gen, int& p) {
  // Goes through the numbers in ascending order, skipping unused ones. p stands just behind the
  // reaction handled last, so a new one lands after its predecessor by number.
  for (int number = 1; number < gen.nextId(); ++number) {
    if (!gen.exists(number)) continue;
    RCPtr<Object> reaction(new ChemRxn(gen.get(number)));
    auto it = std::find_if(objects.begin(), objects.end(), [number](const Objects::value_type& entry) {
      const ChemRxn* held = AsReaction(entry.second);
      return held && held->number == number;
    });
    if (it != objects.end()) {
      // The held object may be shared with a copy of this storage, so it is replaced and not
      // modified.
      it->second = reaction;
      p = it->first + 1;
      if (lineEndAt(p)) p += kLineEndLength;
      continue;
    }
    // A blank placed before an existing CR LF uses that line end; otherwise it brings its own.
    // Either way the reaction takes up 3 characters, which is what p advances by below.
    const std::string inserted = lineEndAt(p) ? kPlaceholder : kPlaceholderLine;
    text.insert(p, inserted);
    // Moves an object standing at p out of the way first; emplace would otherwise find the
    // position taken and throw.
    ShiftObjects(p, static_cast<int>(inserted.size()));
    if (!objects.emplace(p, reaction).second) throw std::runtime_error(kInsertionFailed);
    p += 1 + kLineEndLength;
  }
}

void TWStorage::ApplyReactions(chemrxn::generator& gen) {
  int p = 0;
  // Removal comes first, so that new reactions are placed in the shortened text, starting from the
  // p it leaves behind.
  removeReactions(gen, p);
  placeReactions(gen, p);
  inits.clear();
  TakeInits(gen);
}

void TWStorage::ShiftObjects(int at, int delta) {
  // The new map is built apart and swapped in at the end, so a throw changes nothing. With objects
  // at 4 and 6, a shift of -2 from 5 on would put both at 4 and throws.
  Objects moved;
  for (const auto& [position, object] : objects) {
    const int now = position >= at ? position + delta : position;
    if (!moved.empty() && now <= moved.rbegin()->first) throw std::runtime_error(kMapCorrupted);
    moved.emplace_hint(moved.end(), now, object);
  }
  objects.swap(moved);
}

// ---- translation ----

void TWStorage::Translate(bool macCharacters) {
  // The new text, object positions and run lengths are all worked out in locals, and the members
  // change only after the last check that can throw.
  const std::string& search = macCharacters ? kMacChars : kLineEndChars;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  OffsetMap map;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t found = text.find_first_of(search, i);
    // When nothing is found, found - i is larger than what remains, and append stops at the end of
    // text, so the tail is copied before the break.
    out.append(text, i, found - i);
    if (found == std::string::npos) break;
    i = found;
    const int at = static_cast<int>(i);
    const char* twoChars = nullptr;
    switch (text[i]) {
      case '\r': twoChars = "\r\n"; break;
      case '\n':
        // The CR before it has already written both characters, so this LF is dropped. In "a\r\nb"
        // the CR adds 1 from position 2 on and the LF takes 1 away there, so b stays at 3.
        if (i > 0 && text[i - 1] == '\r')
          map.insert(at, -1);
        else
          twoChars = "\r\n";
        break;
      case kMacNotEqual: twoChars = "<>"; break;
      case kMacLessEqual: twoChars = "<="; break;
      case kMacGreaterEqual: twoChars = ">="; break;
      case kMacEllipsis: twoChars = ".."; break;
      case kMacDoubleQuoteOpen:
      // One character for one: positions do not move and the map needs no entry.
      case kMacDoubleQuoteClose: out += '"'; break;
      case kMacQuoteOpen:
      case kMacQuoteClose: out += '\''; break;
      default: throw std::runtime_error(kTranslationError);
    }
    if (twoChars) {
      out += twoChars;
      // Only what follows the replaced character moves: in "a\nb" the LF keeps position 1 and b
      // goes from 2 to 3.
      map.insert(at + 1, 1);
    }
  }

  Objects moved;
  for (const auto& [position, object] : objects) {
    const int now = map.map(position, false);
    // Two objects must not fall on one position or change their order.
    if (!moved.empty() && now <= moved.rbegin()->first) throw std::runtime_error(kOffsetMapError);
    moved.emplace_hint(moved.end(), now, object);
  }
  long long oldEnd = 0, newEnd = 0;
  std::vector<int> lengths;
  // Lengths are differences of mapped run ends, so they add up to the mapped end of the last run.
  // In "a\nb" a first run of 2 ends at 2, which maps to 3, so the run grows to 3 and takes in the
  // added character.
  for (const Run& run : runs) {
    oldEnd += run.length;
    lengths.push_back(static_cast<int>(map.map(static_cast<int>(oldEnd), true) - newEnd));
    newEnd += lengths.back();
  }
  text.swap(out);
  objects.swap(moved);
  for (size_t k = 0; k < runs.size(); ++k) runs[k].length = lengths[k];
}

// ---- the record ----

// The reader wants the style record dense (an index at or past its item
// count is refused), while the styles held may be sparse: a loaded storage
// keeps only the styles its runs name, under their stored indices. So the
// styles are written as 0, 1, 2... in the order of their indices, and the
// runs name them by that number.
void TWStorage::saveRuns(ItemWriter& w) const {
  // The map is ordered by font, so its entries are sorted by index here. Held indices 0, 2 and 5
  // are written as 0, 1 and 2.
  std::vector<Styles::const_iterator> byIndex;
  for (auto it = styles.begin(); it != styles.end(); ++it) byIndex.push_back(it);
  std::sort(byIndex.begin(), byIndex.end(), [](auto a, auto b) { return a->second < b->second; });
  std::map<int, int> written;  // held index -> written index
  for (size_t k = 0; k < byIndex.size(); ++k) written.emplace(byIndex[k]->second, static_cast<int>(k));

  ItemWriter runRecord(w, kRuns);
  for (size_t k = 0; k < runs.size(); ++k) {
    ItemWriter run(runRecord, static_cast<int>(k));
    run.PutInt(kRunLength, runs[k].length);
    run.PutInt(kRunStyle, written.at(runs[k].style->second));
    run.Close();
  }
  runRecord.Close();
  ItemWriter styleRecord(w, kStyles);
  for (size_t k = 0; k < byIndex.size(); ++k) WriteFontSpec(styleRecord, static_cast<int>(k), byIndex[k]->first);
  styleRecord.Close();
}

void TWStorage::Save(ItemWriter& w) const {
  w.PutString(kText, text);
  if (!runs.empty()) saveRuns(w);
  if (!objects.empty()) {
    ItemWriter objectRecord(w, kObjects);
    int k = 0;
    // The item ids are just a running count; the position is stored inside each item, and loading
    // relies on that.
    for (const auto& [position, object] : objects) {
      ItemWriter item(objectRecord, k++);
      item.PutInt(kObjectPosition, position);
      object->Save(item);
      item.Close();
    }
    objectRecord.Close();
  }
  if (!inits.empty()) {
    ItemWriter initRecord(w, kInits);
    for (size_t k = 0; k < inits.size(); ++k) {
      ItemWriter item(initRecord, static_cast<int>(k));
      item.PutString(kInitName, inits[k].name);
      item.PutFloat(kInitValue, inits[k].value);
      item.Close();
    }
    initRecord.Close();
  }
}

void TWStorage::loadRuns(const ItemReader& r) {
  const ItemReader runRecord(r, kRuns);
  const ItemReader styleRecord(r, kStyles);
  // The style entry of each stored index, once it has been read.
  std::vector<std::optional<Styles::const_iterator>> slots(styleRecord.Count());
  for (const ItemReader::Entry& entry : runRecord.Entries()) {
    const ItemReader run(runRecord, entry.id);
    const int index = run.GetInt(kRunStyle, -1);
    // Guards the access to slots; a run without a style item reads as -1 and is refused too.
    if (index < 0 || index >= styleRecord.Count()) throw std::runtime_error(kInvalidStyleIndex);
    if (!slots[index]) {
      FontSpec font;
      if (!ReadFontSpec(styleRecord, index, font)) throw std::runtime_error(kMissingStyleInfo);
      // Slots are filled on first use, so a style that no run names is not loaded. Two stored
      // styles with equal fonts share one entry, under the index read first.
      slots[index] = addStyle(font, index);
    }
    runs.push_back({run.GetInt(kRunLength, 0), *slots[index]});
  }
}

void TWStorage::loadObjects(const ItemReader& r) {
  const ItemReader objectRecord(r, kObjects);
  for (const ItemReader::Entry& entry : objectRecord.Entries()) {
    const ItemReader item(objectRecord, entry.id);
    const int position = item.GetInt(kObjectPosition, 0);
    RCPtr<Object> object;
    std::string bytes = item.GetString(kObjectOle);
    if (!bytes.empty()) {
      object = new OleObj(std::move(bytes));
    } else {
      const ItemReader stored(item, kObjectReaction);
      // An object with neither bytes nor a reaction is skipped, before its position is checked.
      if (stored.Empty()) continue;
      chemrxn::rxn reaction;
      reaction.kf = stored.GetFloat(kRxnKf, kDefaultRateConstant);
      reaction.kr = stored.GetFloat(kRxnKr, kDefaultRateConstant);
      reaction.left = chemrxn::parse(stored.GetString(kRxnLeft));
      reaction.right = chemrxn::parse(stored.GetString(kRxnRight));
      reaction.number = stored.GetInt(kRxnNumber, 0);
      object = new ChemRxn(reaction);
    }
    // Compares with text, so Load has to read the text before the objects.
    if (position < 0 || static_cast<size_t>(position) >= text.size())
      throw std::runtime_error(kInvalidObjectPosition);
    objects.emplace(position, object);
  }
}

void TWStorage::Load(const ItemReader& r) {
  Clear();
  text = r.GetString(kText);
  loadRuns(r);
  loadObjects(r);
  const ItemReader initRecord(r, kInits);
  for (const ItemReader::Entry& entry : initRecord.Entries()) {
    const ItemReader item(initRecord, entry.id);
    inits.push_back({item.GetString(kInitName), item.GetFloat(kInitValue, 0.0f)});
  }
}

void TWStorage::WriteTaggedText(FILE* file) const {
  for (const auto& [position, object] : objects) object->WriteTaggedText(file, position);
  for (const InitialValue& init : inits)
    std::fprintf(file, "<InitConc> INIT %s = %s </InitConc>\n", init.name.c_str(),
                 ExportNumber(init.value).c_str());
}
