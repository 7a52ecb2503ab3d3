// TWStorage: an editor window's content outside the editor (text, style
// runs, embedded objects, the reactions' initial values), its item-stream
// record, the model text made from it, and the storages of its objects.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "desktop/document/file/font_spec.h"
#include "desktop/document/file/offset_map.h"
#include "engine/chemrxn.h"
#include "engine/rcptr.h"
#include "platform/ole/ole_object.h"
#include "platform/ole/storage.h"
#include "platform/sys/global_memory.h"

class ItemReader;
class ItemWriter;

// A storage on a global memory block. With a null handle a new block is made
// and stored in the handle, and a new empty storage is created on it;
// otherwise the storage the block holds is opened. The block lives as long as
// the storage. Null (and the handle set to null) on failure.
ole::ComPtr<ole::IStorage> OpenMemoryStorage(sys::HGlobal& block);

class TWStorage {
public:
  // An embedded object, shared by counted reference between storages.
  class Object : public RCObj {
  public:
    ~Object() override;
    // A new storage in memory holding the object, or null.
    virtual ole::ComPtr<ole::IStorage> CreateStorage() const = 0;
    // Writes the object's items after its position.
    virtual void Save(ItemWriter& w) const = 0;
    // The object's part of the XML export; position is its place in the text.
    virtual void WriteTaggedText(FILE* file, int position) const = 0;
  };

  // Any other embedded object: the bytes of its storage as it saved itself.
  class OleObj : public Object {
  public:
    explicit OleObj(std::string bytes) : data(std::move(bytes)) {}
    ole::ComPtr<ole::IStorage> CreateStorage() const override;
    void Save(ItemWriter& w) const override;
    void WriteTaggedText(FILE* file, int position) const override;

    std::string data;
  };

  // An embedded chemical reaction; the storage keeps the reaction itself.
  class ChemRxn : public Object, public chemrxn::rxn {
  public:
    explicit ChemRxn(const chemrxn::rxn& r) : chemrxn::rxn(r) {}
    // A server object of the reaction class holding this reaction, saved
    // into a new memory storage; null when the class is not registered or
    // the object cannot be saved.
    ole::ComPtr<ole::IStorage> CreateStorage() const override;
    void Save(ItemWriter& w) const override;
    void WriteTaggedText(FILE* file, int position) const override;
  };

  struct InitialValue {
    std::string name;
    float value = 0;
  };

  using Styles = std::map<FontSpec, int>;
  struct Run {
    int length;
    Styles::const_iterator style;  // an entry of styles
  };
  using Objects = std::map<int, RCPtr<Object>>;

  TWStorage() = default;
  // Copies share the objects; their runs refer to their own styles.
  TWStorage(const TWStorage& other);
  TWStorage& operator=(const TWStorage& other);

  void Clear();
  // Appends a run in the font, which joins the styles with the next index
  // unless an equal font is there already.
  void AddRun(const FontSpec& font, int length);
  // Keeps the object at position: a reaction object as its reaction, any
  // other object as the bytes it saves into a memory storage. An object that
  // cannot be saved throws std::runtime_error "object at %d cannot be saved".
  void AddObject(int position, ole::IOleObject* object);

  // Adds every reaction, in position order, and then the initial values.
  void AddReactions(chemrxn::generator& gen) const;
  void PutInits(chemrxn::generator& gen) const;
  // Appends every substance of gen with its initial value.
  void TakeInits(chemrxn::generator& gen);

  // The text the engine compiles: every reaction's placeholder replaced by
  // its generated equations. When map is given it learns where the model
  // text's positions lie in the text.
  void ModelText(std::string& out, OffsetMap* map = nullptr) const;
  // Writes the reaction set back: reactions gen no longer has are removed
  // with their line end, changed ones replaced in place, new ones inserted
  // on a line of their own after the reaction numbered before them; the
  // initial values become gen's.
  void ApplyReactions(chemrxn::generator& gen);
  // Moves every object at or after at by delta; throws std::runtime_error
  // "TWStorage map has been corrupted!" (changing nothing) when the
  // positions would then be out of order.
  void ShiftObjects(int at, int delta);
  // Makes every line end CR LF and, with macCharacters, replaces the
  // Macintosh characters; objects and runs keep their characters.
  void Translate(bool macCharacters);

  // The storage's items into the record w (which the caller opens and
  // closes), and back from the record r in place of the content. Load
  // throws std::runtime_error on a damaged record ("invalid style index",
  // "missing style info", "invalid object position"), the item stream's
  // errors and the reaction parser's, and may leave the storage partly
  // filled.
  void Save(ItemWriter& w) const;
  void Load(const ItemReader& r);

  // Each object's tagged text in position order, then one line per initial
  // value.
  void WriteTaggedText(FILE* file) const;

  std::string text;
  Objects objects;
  std::vector<InitialValue> inits;
  Styles styles;
  std::vector<Run> runs;

private:
  // Inserts the font with the given index unless an equal font is there.
  Styles::const_iterator addStyle(const FontSpec& font, int index);
  // The runs and the styles, the styles numbered densely.
  void saveRuns(ItemWriter& w) const;
  void loadRuns(const ItemReader& r);
  void loadObjects(const ItemReader& r);
  void removeReactions(chemrxn::generator& gen, int& p);
  void placeReactions(chemrxn::generator& gen, int& p);
  // Whether text holds CR LF at pos.
  bool lineEndAt(size_t pos) const;
};
