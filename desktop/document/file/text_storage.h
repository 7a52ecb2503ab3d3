// TWStorage: the content of an editor window kept outside the editor (the
// equations or the notes of a model document), and the model text the
// engine compiles from it.
#pragma once

#include <string>

class OffsetMap;

class TWStorage {
public:
    // Empties the storage.
    void Clear() { text.clear(); }
    // The text the engine compiles. Without embedded reactions it is the
    // text itself and positions map to themselves.
    void ModelText(std::string& out, OffsetMap* map = nullptr) const;

    std::string text;
};
