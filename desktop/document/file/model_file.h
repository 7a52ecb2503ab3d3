// The native model file: the magic that opens it, the items of its
// top-level record, and how a document's file is told from plain equation
// text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The 13 bytes that open a native model file: 0x01 and "QuorvelModel".
inline constexpr std::size_t kModelMagicSize = 13;
extern const char kModelMagic[kModelMagicSize + 1];

// Items of the top-level record; the reader supplies a default for each one
// that is absent.
enum ModelFileItem : int {
    kModelEquationText = 0,       // string: equations without objects (flowchart: its model data)
    kModelEquationFont = 1,       // record: FontSpec
    kModelHasFlowchart = 2,       // bool
    kModelStopOnException = 3,    // bool, default true
    kModelFastExecution = 4,      // bool, default true
    kModelEquationsRect = 5,      // rectangle
    kModelEquationsOpen = 6,      // bool
    kModelParametersRect = 7,     // rectangle
    kModelParametersOpen = 8,     // bool
    kModelSettingsText = 9,       // string: DocSettings text
    kModelFlowchartVisible = 10,  // bool
    kModelNotes = 11,             // record: TWStorage
    kModelNotesOpen = 12,         // bool
    kModelNotesRect = 13,         // rectangle
    kModelDatasets = 14,          // record: DatasetManager
    kModelDatasetsOpen = 15,      // bool
    kModelDatasetsRect = 16,      // rectangle
    kModelRichEquations = 17,     // record: TWStorage, instead of item 0 when there are objects
    kModelReactionDisplay = 18,   // bools 18 to 21: reaction display bits 0 to 3
    kModelSlidersRect = 22,       // rectangle
    kModelSlidersOpen = 23,       // bool
};
inline constexpr int kReactionDisplayBits = 4;

// The character set of fonts whose texts were written with the Macintosh
// character set, translated when read.
inline constexpr int kMacCharset = 77;

// Reads the first 13 bytes of the file (from its current position) and
// whether they are the magic; a shorter file does not match.
bool ReadModelMagic(FILE* file);

