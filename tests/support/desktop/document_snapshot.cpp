// Describing a document's stored content line by line.
#include "tests/support/desktop/document_snapshot.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "desktop/document/quorvel_doc.h"

namespace desktop_test {

namespace {

// Turns a storage or a whole document into plain text, in a fixed order, so that equal content
// gives equal strings. DescribeDocument runs DescribeStorage over the equations and then the
// notes, and appends the font, switches, rectangles, datasets, settings bytes and reaction
// display. The small helpers each format one kind of value, and the document is only read.
std::string Font(const FontSpec& f) {
    std::ostringstream out;
    out << f.face << " " << f.size << (f.bold ? " bold" : "") << (f.italic ? " italic" : "")
        << (f.underline ? " underline" : "") << " colour " << f.colour << " pitch " << f.pitchAndFamily
        << " charset " << f.charset;
    return out.str();
}

std::string Rect(const ui::Rect& r) {
    std::ostringstream out;
    out << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    return out.str();
}

// The object's part of the export, which names what it holds.
std::string Tagged(const TWStorage::Object& object, int position) {
    char* bytes = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&bytes, &size);
    // A stream that cannot be opened shows as "?" in the description and does not fail the test by
    // itself.
    if (!memory) return "?";
    object.WriteTaggedText(memory, position);
    // The stream has to be closed first: open_memstream sets bytes and size only on a flush or
    // close, and the buffer is then ours to free.
    std::fclose(memory);
    std::string text(bytes, size);
    std::free(bytes);
    return text;
}

void Datasets(std::ostringstream& out, const DatasetManager& datasets) {
    // Id 0 is a valid dataset; only a negative id ends the walk.
    DatasetManager::NameIterator names(datasets);
    for (int id = names.next(); id >= 0; id = names.next()) {
        out << "dataset " << datasets.name(id) << ":";
        if (datasets.is2D(id)) {
            const auto table = datasets.get2D(id);
            out << " " << table->rows() << "x" << table->cols();
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->cols(); ++c) out << " " << table->value(r, c);
        } else {
            try {
                const auto vector = datasets.get1D(id);
                for (int i = 0; i < vector->count(); ++i) out << " (" << vector->x(i) << "," << vector->y(i) << ")";
            } catch (const std::exception&) {
                // A dataset that has a name but no data makes get1D throw; it is described as such
                // and the walk goes on.
                out << " no body";
            }
        }
        out << "\n";
    }
}

}  // namespace

std::string DescribeStorage(const TWStorage& storage) {
    std::ostringstream out;
    out << "text: " << storage.text << "\n";
    // The font is written out in full, so the texts compare by look and not by where a style is
    // stored.
    for (const TWStorage::Run& run : storage.runs) out << "run: " << run.length << " " << Font(run.style->first) << "\n";
    for (const auto& [position, object] : storage.objects) out << "object: " << Tagged(*object, position);
    for (const TWStorage::InitialValue& init : storage.inits) out << "init: " << init.name << "=" << init.value << "\n";
    return out.str();
}

std::string DescribeDocument(const CQuorvelDoc& doc) {
    std::ostringstream out;
    out << "equations:\n" << DescribeStorage(*doc.equations) << "notes:\n" << DescribeStorage(*doc.notes);
    out << "font: " << Font(doc.equationFont) << "\n";
    out << "flowchart: " << doc.IsFlowchart() << "\n";
    out << "stop on exception: " << doc.stopOnException << "\nfast: " << doc.fastExecution << "\n";
    out << "rects: " << Rect(doc.equationsRect) << " " << Rect(doc.notesRect) << " " << Rect(doc.paramRect) << " "
        << Rect(doc.datasetsRect) << " " << Rect(doc.sliderRect) << "\n";
    Datasets(out, doc.datasets);
    out << "settings:";
    // The unsigned char keeps byte 0xff as "ff" instead of a sign-extended "ffffffff". The stream
    // goes back to decimal after each byte, or later numbers would come out in hex.
    for (unsigned char c : doc.settingsText) out << " " << std::hex << int(c) << std::dec;
    out << "\n";
    out << "reaction display: " << doc.reactionDisplay << "\n";
    return out.str();
}

}  // namespace desktop_test
