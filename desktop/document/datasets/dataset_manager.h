// DatasetManager: the named datasets of a model document, one- or
// two-dimensional, and DatasetError, what the document throws when the
// engine asks for a dataset it cannot give.
#pragma once

#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/document/datasets/fft_dataset.h"
#include "desktop/windows/value_range.h"
#include "engine/cstring.h"
#include "engine/dataset.h"
#include "engine/matrix.h"
#include "engine/rcptr.h"

class ItemReader;
class ItemWriter;

// A dataset request of the engine that the document refuses: the message is
// Dataset "NAME" REASON, with the name as the engine passed it.
class DatasetError : public std::exception {
public:
    DatasetError(const std::string& name, const std::string& reason);
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Maps unique names (compared without regard to letter case; the program's
// names begin with '#') to small integer ids and keeps one counted body per
// id. Ids are handed out in increasing order and never reused while the
// manager lives; a removed id stays invalid. A name may be registered
// without a body (then it is neither one- nor two-dimensional).
//
// Every operation that takes an id throws std::runtime_error "invalid
// dataset id" for an id that is not valid, except isValid. Bodies never
// change once built; replacing or removing one releases the manager's
// reference, and holders elsewhere (the engine, curves, fits) keep theirs.
//
// Changes come from the main thread only. The engine asks for datasets from
// the thread running the model (lookup); one lock guards what that request
// reads against the changes (add, rename, remove, set, put), never per step.
// The other queries are the main thread's.
class DatasetManager {
public:
    // A vector of (x, y) points, with its extent and its spectrum built on
    // first use and kept.
    class DS1 : public XYDataset {
    public:
        // One point per table row: (row[xcol], row[ycol]); throws
        // std::runtime_error "invalid dataset column" when a column is
        // outside the table.
        DS1(const matrix<float>& table, int xcol, int ycol);

        int count() const override { return int(points_.size() / 2); }
        double x(int i) const override { return points_[2 * i]; }
        double y(int i) const override { return points_[2 * i + 1]; }
        // The x and y of every point in turn.
        const float* points() const { return points_.data(); }

        const XYRange& Extent();
        // The spectrum (a DSFFT of this body) and the ranges of its points;
        // the body must be held by a counted pointer, as the manager holds
        // it.
        RCPtr<DSFFT> Spectrum();
        const XYRange& SpectrumExtent();

    private:
        std::vector<float> points_;
        std::unique_ptr<XYRange> extent_;
        RCPtr<DSFFT> spectrum_;
        std::unique_ptr<XYRange> spectrumExtent_;
    };

    // A matrix as imported: value(r, c) is element c of row r (the grid of
    // a two-dimensional lookup, row 0 and column 0 holding the axes).
    class DS2 : public XYZDataset {
    public:
        explicit DS2(const matrix<float>& source);

        int rows() const override { return table_.rows; }
        int cols() const override { return table_.cols; }
        double value(int row, int col) const override { return table_(row, col); }
        const matrix<float>& table() const { return table_; }

    private:
        matrix<float> table_;
    };

    // Visits the ids in name order.
    class NameIterator {
    public:
        explicit NameIterator(const DatasetManager& manager);
        // The id of the current name, advancing; -1 at the end.
        int next();

    private:
        std::map<std::string, int, cstring::less>::const_iterator position_, end_;
    };

    // One name as the engine's request finds it: id -1 for an unknown name,
    // a null body for a name registered without one.
    struct Lookup {
        int id = -1;
        RCPtr<RCObj> body;

        bool is2D() const;
        // The body as a vector (matrix); "dataset is not 1D" ("... 2D") when
        // it is anything else or absent.
        RCPtr<DS1> get1D() const;
        RCPtr<DS2> get2D() const;
    };

    DatasetManager() = default;
    DatasetManager(const DatasetManager&) = delete;
    DatasetManager& operator=(const DatasetManager&) = delete;

    bool isValid(int id) const;
    bool is2D(int id) const;
    // The id of that name in any letter case, -1 when there is none.
    int find(const std::string& name) const;
    const std::string& name(int id) const;
    // Registers the name without a body under a new id; throws
    // std::runtime_error "dataset name already exists" when the name is
    // taken in any letter case.
    int add(const std::string& name);
    // A new name, or the same name in other letter case (changed in place);
    // a name another id holds throws "dataset name already exists" and
    // changes nothing.
    void rename(int id, const std::string& newName);
    void remove(int id);

    // The bodies; "dataset is not 1D" ("dataset is not 2D") when the id has
    // a body of the other kind or none.
    RCPtr<DS1> get1D(int id) const;
    RCPtr<DS2> get2D(int id) const;
    // The extent of a one-dimensional dataset.
    const XYRange& getExtent(int id);
    // The spectrum of a one-dimensional dataset, built on first call and
    // kept, so every call returns the same object; with range, the ranges of
    // the spectrum's points are copied into it. The spectrum's own errors
    // pass through.
    RCPtr<DSFFT> getFFT(int id, XYRange* range = nullptr);
    // The number of names before this id's name in name order.
    int position(int id) const;

    // Replace the body of an id; the new body is built before the id is
    // checked.
    void set1D(int id, const matrix<float>& table, int xcol, int ycol);
    void set2D(int id, const matrix<float>& table);

    // Registers name (id < 0) or gives id that spelling, and stores the
    // body, as one step: the body is built first, and on any failure the
    // manager is as it was. Returns the id.
    int put1D(int id, const std::string& name, const matrix<float>& table, int xcol, int ycol);
    int put2D(int id, const std::string& name, const matrix<float>& table);

    // The engine's request: the id and body of that name, under the lock.
    Lookup lookup(const std::string& name) const;

    // What one id holds, and putting it back after a change that must be
    // undone (the id gets that spelling again and that body).
    Lookup snapshot(int id) const;
    void restore(const Lookup& saved, const std::string& name);

    // The datasets record of the model file: sub-record k for the k-th
    // dataset in file order, 0 its name, 1 its matrix (a vector as rows of
    // x and y), 2 true for a two-dimensional one. Loading registers the
    // names in file order (ids 0, 1, 2 ... in an empty manager); a duplicate
    // name throws "dataset name already exists", damaged items throw the
    // item stream's errors.
    void load(const ItemReader& record);
    void store(ItemWriter& record) const;
    // The export's "<dataset>" block of every dataset with a body, in id
    // order: its name, whether it is two-dimensional, and its matrix (a
    // vector as rows of x and y, a table as stored).
    void writeTaggedText(FILE* file) const;

private:
    typedef std::map<std::string, int, cstring::less> NameTable;
    struct Entry {
        NameTable::iterator name;  // the table's end for a removed id
        RCPtr<RCObj> body;
    };

    const Entry& Valid(int id) const;
    Entry& Valid(int id);
    RCPtr<DS1> Body1D(int id) const;
    void Replace(int id, RCObj* body);
    int Put(int id, const std::string& name, RCObj* body);
    // add and rename with the lock held.
    int AddLocked(const std::string& name);
    void RenameLocked(int id, const std::string& newName);

    NameTable names_;
    std::vector<Entry> entries_;
    mutable std::mutex lock_;
};
