// Look-ups of a document's datasets.
#include "desktop/document/datasets/dataset_manager.h"

int DatasetManager::find(const std::string&) const { return -1; }
