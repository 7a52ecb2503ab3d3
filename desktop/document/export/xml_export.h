// The XML export of a model document: line-oriented tagged text that the
// Java front end reads, written beside each converted model file and by
// File > Save Model XML. This build writes the document's frame: the
// opening lines and the closing tag.
#pragma once

#include <cstdio>

// The export's opening lines: "<Document>", the format's version and the
// front end's version.
void WriteXmlHeader(FILE* file);
// The export's last line, "</Document>".
void WriteXmlFooter(FILE* file);
