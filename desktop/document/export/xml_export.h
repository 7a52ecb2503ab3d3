// The XML export of a model document: line-oriented tagged text that the
// Java front end reads, written beside each converted model file and by
// File > Save Model XML. Every line ends in a single line feed; only the
// equation text is escaped. These are the export's free pieces; the
// document's own elements are CQuorvelDoc members (xml_export.cpp).
#pragma once

#include <cstdio>
#include <string>

// A number as every line of the export writes it: fixed-point with six
// decimals and a '.' whatever the locale ("%f"), or, for a non-zero value
// below 1e-4 in magnitude, which "%f" would show as 0 or with fewer than
// three significant digits, exponent form ("%.6e").
std::string ExportNumber(double value);

// The equation text as the export writes it: every '<' becomes "<lt>" and
// every '>' "<gt>"; nothing else changes.
std::string EscapeXmlText(const std::string& text);

// "<matrix> ROWS COLS", one line per row with every value and a blank after
// it, then "</matrix>"; values holds the rows one after the other.
void WriteMatrixText(FILE* file, int rows, int cols, const float* values);

// The export's opening lines: "<Document>", the format's version and the
// front end's version.
void WriteXmlHeader(FILE* file);
// The export's last line, "</Document>".
void WriteXmlFooter(FILE* file);

// A graph window's tool bar: "<GraphToolBar>", "<locked> 1 </locked>" when
// locked, "<overlay> 1 </overlay>" when it overlays new runs,
// "</GraphToolBar>".
void WriteXmlGraphToolBar(FILE* file, bool locked, bool overlay);
