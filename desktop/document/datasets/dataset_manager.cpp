// DatasetManager: the name table and the bodies of a document's datasets,
// their caches, the datasets record of the model file and their blocks of
// the XML export.
#include "desktop/document/datasets/dataset_manager.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "desktop/document/export/xml_export.h"
#include "desktop/document/file/item_stream.h"

namespace {

const char kInvalidId[] = "invalid dataset id";
const char kNameExists[] = "dataset name already exists";
const char kNot1D[] = "dataset is not 1D";
const char kNot2D[] = "dataset is not 2D";
const char kInvalidColumn[] = "invalid dataset column";

// Items of one dataset's sub-record.
constexpr int kName = 0;
// Left out for a name without a body, which load then registers without one.
constexpr int kTable = 1;
// Written only for matrices; when it is absent, load takes the table as a vector.
constexpr int kTwoD = 2;

// The columns of a vector's table: x, then y.
constexpr int kVectorColumns = 2;

}  // namespace

DatasetError::DatasetError(const std::string& name, const std::string& reason)
    : message_("Dataset \"" + name + "\" " + reason) {}

// --- bodies

DatasetManager::DS1::DS1(const matrix<float>& table, int xcol, int ycol) {
    // Columns count from 0, so a two-column table accepts 0 and 1. Both may name the same column.
    if (xcol < 0 || ycol < 0 || xcol >= table.cols || ycol >= table.cols) throw std::runtime_error(kInvalidColumn);
    // Two floats per point, point i at 2i and 2i + 1: point 3 has its x at index 6 and its y at 7.
    // Widening before the product keeps it from overflowing int.
    points_.reserve(2 * static_cast<size_t>(table.rows));
    for (int r = 0; r < table.rows; ++r) {
        points_.push_back(table(r, xcol));
        points_.push_back(table(r, ycol));
    }
}

const XYRange& DatasetManager::DS1::Extent() {
    if (!extent_) {
        // Filled in a local first, so that if AddDataset throws, extent_ stays null and the next
        // call starts again. The points never change, so a finished extent never goes stale.
        auto range = std::make_unique<XYRange>();
        range->AddDataset(*this);
        extent_ = std::move(range);
    }
    return *extent_;
}

RCPtr<DSFFT> DatasetManager::DS1::Spectrum() {
    // A counted pointer is made from this, so somebody must already hold the body: otherwise
    // releasing the last such pointer would delete it. If the constructor throws, spectrum_ stays
    // empty.
    if (!spectrum_) spectrum_ = RCPtr<DSFFT>(new DSFFT(RCPtr<XYDataset>(this)));
    return spectrum_;
}

const XYRange& DatasetManager::DS1::SpectrumExtent() {
    if (!spectrumExtent_) {
        RCPtr<DSFFT> spectrum = Spectrum();
        auto range = std::make_unique<XYRange>();
        range->AddDataset(*spectrum);
        spectrumExtent_ = std::move(range);
    }
    return *spectrumExtent_;
}

DatasetManager::DS2::DS2(const matrix<float>& source) {
    table_.resize(source.rows, source.cols);
    // Each factor is widened first so that the product can't overflow int. The copy treats the
    // matrix as one block of rows times cols floats.
    const size_t n = static_cast<size_t>(source.rows) * static_cast<size_t>(source.cols);
    std::copy(source.data, source.data + n, table_.data);
}

// --- names and ids

DatasetManager::NameIterator::NameIterator(const DatasetManager& manager)
    : position_(manager.names_.begin()), end_(manager.names_.end()) {}

// Further calls at the end keep giving -1. Removing the name the iterator stands on invalidates
// it, as with any map iterator, so step past a name before removing it.
int DatasetManager::NameIterator::next() { return position_ == end_ ? -1 : (position_++)->second; }

// A removed dataset keeps its entry, marked by the table's end as its name, so the entries only
// grow and an id always stays the index of its own entry.
bool DatasetManager::isValid(int id) const {
    return id >= 0 && id < int(entries_.size()) && entries_[id].name != names_.end();
}

const DatasetManager::Entry& DatasetManager::Valid(int id) const {
    if (!isValid(id)) throw std::runtime_error(kInvalidId);
    return entries_[id];
}

DatasetManager::Entry& DatasetManager::Valid(int id) {
    if (!isValid(id)) throw std::runtime_error(kInvalidId);
    return entries_[id];
}

// A null body also gives false, so false does not prove that the dataset is a vector; get1D tells
// for certain.
bool DatasetManager::Lookup::is2D() const { return dynamic_cast<DS2*>(body.get()) != nullptr; }

RCPtr<DatasetManager::DS1> DatasetManager::Lookup::get1D() const {
    DS1* vector = dynamic_cast<DS1*>(body.get());
    if (!vector) throw std::runtime_error(kNot1D);
    return RCPtr<DS1>(vector);
}

RCPtr<DatasetManager::DS2> DatasetManager::Lookup::get2D() const {
    DS2* table = dynamic_cast<DS2*>(body.get());
    if (!table) throw std::runtime_error(kNot2D);
    return RCPtr<DS2>(table);
}

bool DatasetManager::is2D(int id) const { return snapshot(id).is2D(); }

// Takes no lock, as the table changes only on the main thread, which is also the one that calls
// this. Another thread must use lookup.
int DatasetManager::find(const std::string& name) const {
    const auto it = names_.find(name);
    return it == names_.end() ? -1 : it->second;
}

// The reference is to the key in the name table. Removing the dataset ends it and a rename changes
// or ends it, so copy the text when the old name is needed later.
const std::string& DatasetManager::name(int id) const { return Valid(id).name->first; }

int DatasetManager::add(const std::string& name) {
    std::lock_guard<std::mutex> hold(lock_);
    return AddLocked(name);
}

int DatasetManager::AddLocked(const std::string& name) {
    // Removed entries count too: with ids 0, 1 and 2 handed out and 1 removed, the next id is 3.
    const int id = int(entries_.size());
    // Room first, so that a name never goes in without its entry.
    entries_.reserve(entries_.size() + 1);
    const auto inserted = names_.emplace(name, id);
    // Nothing was inserted when the name is taken in any letter case, so throwing here leaves the
    // names and entries as they were.
    if (!inserted.second) throw std::runtime_error(kNameExists);
    entries_.push_back({inserted.first, RCPtr<RCObj>()});
    return id;
}

void DatasetManager::rename(int id, const std::string& newName) {
    // The mutex is not recursive, so code that already holds it, such as Put and restore, must
    // call RenameLocked instead.
    std::lock_guard<std::mutex> hold(lock_);
    RenameLocked(id, newName);
}

void DatasetManager::RenameLocked(int id, const std::string& newName) {
    Entry& entry = Valid(id);
    // This case must come first: for "#Run" to "#run" the insertion further down would find the
    // dataset's own name and refuse it as taken.
    if (cstring::cmp(entry.name->first, newName) == 0) {
        // Only the letter case changes: the name keeps its place in the order.
        auto node = names_.extract(entry.name);
        // A map key can't be assigned in place, only through a node taken out of the map.
        node.key() = newName;
        entry.name = names_.insert(std::move(node)).position;
        return;
    }
    // The new name goes in before the old one is erased, so a name held by another id throws with
    // the old one still in place.
    const auto inserted = names_.emplace(newName, id);
    if (!inserted.second) throw std::runtime_error(kNameExists);
    names_.erase(entry.name);
    entry.name = inserted.first;
}

void DatasetManager::remove(int id) {
    std::lock_guard<std::mutex> hold(lock_);
    Entry& entry = Valid(id);
    // The erase needs the iterator, so it comes before the iterator is overwritten with the
    // removed mark.
    names_.erase(entry.name);
    entry.name = names_.end();
    entry.body = RCPtr<RCObj>();
}

int DatasetManager::position(int id) const {
    // Walks the map from its start, so the cost grows with the position. With "#a", "#b" and "#C",
    // the id of "#C" gives 2, as letter case does not count.
    return int(std::distance(names_.cbegin(), NameTable::const_iterator(Valid(id).name)));
}

// --- bodies by id

RCPtr<DatasetManager::DS1> DatasetManager::Body1D(int id) const { return snapshot(id).get1D(); }

RCPtr<DatasetManager::DS1> DatasetManager::get1D(int id) const { return Body1D(id); }

RCPtr<DatasetManager::DS2> DatasetManager::get2D(int id) const { return snapshot(id).get2D(); }

// Copies the counted pointer, not the data. It holds no lock, so it is for the main thread.
DatasetManager::Lookup DatasetManager::snapshot(int id) const { return {id, Valid(id).body}; }

DatasetManager::Lookup DatasetManager::lookup(const std::string& name) const {
    // The lock covers both the name search and the copy of the pointer, so id and body belong
    // together. The caller's own reference then keeps the body alive even if the main thread
    // replaces or removes the dataset afterwards.
    std::lock_guard<std::mutex> hold(lock_);
    const auto it = names_.find(name);
    if (it == names_.end()) return {};
    return {it->second, entries_[it->second].body};
}

void DatasetManager::restore(const Lookup& saved, const std::string& name) {
    std::lock_guard<std::mutex> hold(lock_);
    // The id must still be valid, as RenameLocked throws for a removed one; a dataset that was
    // added is therefore undone with remove instead. The body is put back only after the name has
    // succeeded.
    RenameLocked(saved.id, name);
    entries_[saved.id].body = saved.body;
}

// The pointer taken here is released on return, so the reference is good only while the manager or
// another holder keeps that body.
const XYRange& DatasetManager::getExtent(int id) { return Body1D(id)->Extent(); }

RCPtr<DSFFT> DatasetManager::getFFT(int id, XYRange* range) {
    // Held for the whole call, so the spectrum and its ranges come from the same body.
    RCPtr<DS1> body = Body1D(id);
    RCPtr<DSFFT> spectrum = body->Spectrum();
    if (range) *range = body->SpectrumExtent();
    return spectrum;
}

void DatasetManager::Replace(int id, RCObj* built) {
    // Counted first, so that an invalid id frees the new body.
    RCPtr<RCObj> body(built);
    std::lock_guard<std::mutex> hold(lock_);
    Valid(id).body = body;
}

int DatasetManager::Put(int id, const std::string& name, RCObj* built) {
    // Owned before anything can throw, so a refused name frees the new body.
    RCPtr<RCObj> body(built);
    std::lock_guard<std::mutex> hold(lock_);
    // Naming is the only step that can fail; storing the body cannot.
    if (id < 0)
        id = AddLocked(name);
    else
        RenameLocked(id, name);
    // Both branches above leave a valid id, so the entry is indexed without another check.
    entries_[id].body = body;
    return id;
}

int DatasetManager::put1D(int id, const std::string& name, const matrix<float>& table, int xcol, int ycol) {
    // The body is built before Put is entered, so an invalid column throws before the lock is
    // taken or a name changes.
    return Put(id, name, new DS1(table, xcol, ycol));
}

int DatasetManager::put2D(int id, const std::string& name, const matrix<float>& table) {
    return Put(id, name, new DS2(table));
}

void DatasetManager::set1D(int id, const matrix<float>& table, int xcol, int ycol) {
    Replace(id, new DS1(table, xcol, ycol));
}

void DatasetManager::set2D(int id, const matrix<float>& table) { Replace(id, new DS2(table)); }

// --- the model file's record

void DatasetManager::load(const ItemReader& record) {
    for (int i = 0; i < record.Count(); ++i) {
        ItemReader item(record, i);
        // Each add and set takes the lock for itself, so an exception part of the way through
        // leaves the datasets loaded before it in the manager.
        const int id = add(item.GetString(kName));
        matrix<float> table;
        // The name is already registered at this point and stays without a body.
        if (!item.GetMatrix(kTable, table)) continue;
        if (item.GetBool(kTwoD, false))
            set2D(id, table);
        else
            set1D(id, table, 0, 1);
    }
}

void DatasetManager::store(ItemWriter& record) const {
    // Counts only the datasets written, so removed ids leave no gaps in the file: with ids 0 and 2
    // left, they are stored as 0 and 1 and have those ids after loading into an empty manager.
    int k = 0;
    for (const Entry& entry : entries_) {
        if (entry.name == names_.end()) continue;
        ItemWriter item(record, k++);
        item.PutString(kName, entry.name->first);
        // An entry without a body fails both casts and is stored with its name alone.
        if (const DS1* vector = dynamic_cast<const DS1*>(entry.body.get())) {
            item.PutMatrix(kTable, vector->count(), kVectorColumns, vector->points());
        } else if (const DS2* table = dynamic_cast<const DS2*>(entry.body.get())) {
            item.PutMatrix(kTable, table->table());
            item.PutBool(kTwoD, true);
        }
        item.Close();
    }
}

void DatasetManager::writeTaggedText(FILE* file) const {
    for (const Entry& entry : entries_) {
        if (entry.name == names_.end()) continue;
        const DS1* vector = dynamic_cast<const DS1*>(entry.body.get());
        const DS2* table = dynamic_cast<const DS2*>(entry.body.get());
        // A name without a body has nothing to show.
        if (!vector && !table) continue;
        std::fprintf(file, "<dataset>\n<name> %s </name>\n<is2D> %d </is2D>\n", entry.name->first.c_str(),
                     table ? 1 : 0);
        if (vector)
            WriteMatrixText(file, vector->count(), kVectorColumns, vector->points());
        else
            WriteMatrixText(file, table->rows(), table->cols(), table->table().row(0));
        std::fputs("</dataset>\n", file);
    }
}
