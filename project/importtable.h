#pragma once
// The tables that the project documents import, read through OGR: any
// vector or table format that OGR opens from a local file will do (a dBASE
// table, a CSV export, a shape file's attributes, a GeoPackage). Only the
// first layer is read, its features in order, and its fields are taken by
// position, counted from 0; field names do not matter.

#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

class OGRFeature;

// How a table was read.
enum class QuaskoTableRead
{
  Read,      // every feature of the first layer was handed over
  NotOpened, // the file did not open (or its path was refused); the file message was shown
  NoLayer,   // the source opened without a first layer or layer definition; nothing was shown
};

// Whether the first line of a text table names the fields. OGR's CSV driver
// takes a first line holding a number ("2005") for data; tables whose field
// names mean something say so.
enum class QuaskoTableHeader
{
  Detected,  // as the driver decides
  FirstLine, // the first line of a CSV table is always the field names
};

// Opens the table read-only through the one opening of OGR sources
// (OgrSource) and hands each feature of its first layer to row, in order.
// The source is closed before the answer. A file that does not open gets the
// file message (20605) with its path.
QuaskoTableRead ForEachTableFeature(const std::string& path, const std::function<void(OGRFeature*)>& row,
                                    QuaskoTableHeader header = QuaskoTableHeader::Detected);

// Appends to names the names of the first layer's fields from the position
// first to the last; a field without a definition gives an empty name, so
// every name keeps its position. The source is closed before the answer.
QuaskoTableRead ReadTableFieldNames(const std::string& path, int first, std::vector<std::string>& names,
                                    QuaskoTableHeader header = QuaskoTableHeader::Detected);

// Fields by position. A position past the layer's fields reads as empty (0,
// ""): OGR would answer the feature id or the geometry there.
bool HasTableField(OGRFeature* feature, int field);
// The field's text without surrounding white space.
std::string TableFieldText(OGRFeature* feature, int field);
// OGR's integer value of the field (a text field is read as a leading
// decimal integer).
int TableFieldInt(OGRFeature* feature, int field);
// A number of an imported table, as every import reads its numbers: a text
// field may write its decimals after a point or a comma ("2,5" and "2.5"
// are 2.5; a semicolon-separated table writes the comma) and must be wholly
// one number; any other field is OGR's real value. The value must be finite
// and within what a float grid cell holds. A field past the fields or
// empty reads as 0. False, with value 0 and problem saying what is wrong
// with the text, otherwise.
bool TableFieldNumberChecked(OGRFeature* feature, int field, double& value, std::string& problem);
// Reads the numbers of one row (each field position with where its value
// goes, by TableFieldNumberChecked). False after one message naming the
// table, the row (1-based, data rows) and the column (1-based) of the first
// field that is no number; the caller leaves the row out.
bool ReadTableNumbers(OGRFeature* feature, int rowNumber, const std::string& path,
                      std::initializer_list<std::pair<int, double*>> fields);
// The text as such a number; false when it is not wholly one.
bool ParseTableNumber(const std::string& text, double& value);

// True past the fields and for a field whose text is only white space.
bool TableFieldEmpty(OGRFeature* feature, int field);
