// A readable account of what a model document would keep in its model file
// (texts with their styles and objects, font, switches, window rectangles,
// datasets, settings text, reaction display bits), so that tests compare
// two documents' content in one assertion that names what differs.
#pragma once

#include <string>

class CQuorvelDoc;
class TWStorage;

namespace desktop_test {

// One line per fact, "name: value".
std::string DescribeStorage(const TWStorage& storage);
std::string DescribeDocument(const CQuorvelDoc& doc);

}  // namespace desktop_test
