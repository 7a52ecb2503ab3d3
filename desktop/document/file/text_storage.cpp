// The model text of a storage.
#include "desktop/document/file/text_storage.h"

void TWStorage::ModelText(std::string& out, OffsetMap*) const { out = text; }
