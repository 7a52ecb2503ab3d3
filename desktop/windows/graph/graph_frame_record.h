// The graph-window record of the document settings: a window's
// parameter-plot setting, lock, overlay, pages and current page, written
// into and read from an already opened sub-record.
#pragma once

class COutputFrame;
class CQuorvelDoc;
class ItemReader;
class ItemWriter;

// 1 the parameter-plot parameter's name (when set), 2 locked, 3 overlay,
// 4 one sub-record per page (each page's own state), 5 the current page's
// index (when the page loop meets it).
void WriteGraphFrameRecord(ItemWriter& record, COutputFrame& frame);
// Applies such a record: the parameter-plot setting resolves among the
// document's parameters (none when it names none), the tool-bar buttons
// follow the flags, page i reads sub-record i (a page is added when i is
// the page count), and the stored current page (0 when absent) is selected.
void ReadGraphFrameRecord(const ItemReader& record, COutputFrame& frame, CQuorvelDoc& doc);
