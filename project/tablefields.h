#pragma once
// The fields of the tables that the project imports and exports: two field
// tests on OGR features, quoting of a text for a separated table and the
// user's decimal and list separators.
//
// @warning No wx header here: the project documents include this file.

#include <string>

class OGRFeature;

// True for a null feature, or when the field's text holds only white space
// (blank, tab, line feed, carriage return, vertical tab, form feed) or
// nothing. An index the feature lacks reads as an empty text.
bool IsFeatureFieldEmpty(OGRFeature* feature, int field);

// 0 for a null feature. A string field is converted with either a point or a
// comma as the decimal mark ("2,5" gives 2.5); any other field, or an index
// without a field definition, gives OGR's own real value of the field.
double GetFeatureFieldAsDouble(OGRFeature* feature, int field);

// The text as one field of a separated table: enclosed in double quotes when
// it contains needle, a double quote or a line break, with every double quote
// inside doubled; otherwise the text unchanged. An empty needle occurs in
// every text.
std::string QuoteIfContains(const std::string& text, const std::string& needle);

// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC or LANG of
// the environment), whatever locale the program set for itself; "." when the
// user's locale cannot be loaded. At most 32 characters.
std::string LocaleDecimalSeparator();

// The list separator of the user's locale. The system keeps none, so it
// follows the decimal separator as spreadsheets do: ";" where the decimal
// separator is ",", else ",".
std::string LocaleListSeparator();
