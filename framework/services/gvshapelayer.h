#pragma once
// The settings and open files of one shape-file layer of a host's map: the
// shape file and its dBASE table (shapelib), a variable name that prefixes
// its settings lines, a display name, colour, line width and style, a shown
// flag, and a master field of the table whose values a legend colours. The
// layer draws nothing; the host draws with these settings.
//
// Settings lines (SaveSettings; V is the variable name):
//   VShapeFileName='<shape file relative to the base folder, or <none>>'
//   VDisplayName='<display name>'
//   VStyleWidthRGBShow='<style> <width> <red> <green> <blue> <1|0>'
// Names are written between apostrophes as they are: a name holding an
// apostrophe or a line break could not be read back (and would add lines
// of its own), so such names are refused and nothing is written.

#include "framework/maps/colourref.h"
#include "framework/maps/gvmaplegend.h"

#include <cstdio>
#include <string>

#include <shapefil.h>

class GvShapeLayer
{
public:
  // Type of the master field, found at the first GetIndex.
  enum FieldType : int
  {
    eUndetermined = 0,
    eInteger = 1,
    eFloatingPoint = 2,
    eText = 3,
  };

  GvShapeLayer() = default;
  // Closes both files.
  ~GvShapeLayer();
  GvShapeLayer(const GvShapeLayer&) = delete;
  GvShapeLayer& operator=(const GvShapeLayer&) = delete;

  // ---- files ---------------------------------------------------------------
  // Each Open replaces a file already open; false when it does not open.
  bool Open();
  void Close();
  bool IsOpen() const { return m_Shapes != nullptr; }
  SHPHandle GetShapeLayer() const { return m_Shapes; }
  bool DBFOpen();
  void DBFClose();
  bool IsDBFOpen() const { return m_Table != nullptr; }
  DBFHandle GetDBFHandle() const { return m_Table; }
  // The shape file name with the extension "dbf" in place of its own (or
  // added when it has none), in the same folder.
  std::string GetDBFFileName() const;

  // ---- names ---------------------------------------------------------------
  void SetShapeFileName(std::string name) { m_ShapeFileName = std::move(name); }
  const std::string& GetShapeFileName() const { return m_ShapeFileName; }
  // "VoorgrondInput<n>".
  void SetVarName(int n) { m_VarName = "VoorgrondInput" + std::to_string(n); }
  const std::string& GetVarName() const { return m_VarName; }
  void SetDisplayName(std::string name) { m_DisplayName = std::move(name); }
  const std::string& GetDisplayName() const { return m_DisplayName; }

  // ---- drawing settings ----------------------------------------------------
  void SetColor(unsigned long colour) { m_Colour = static_cast<COLORREF>(colour); }
  unsigned long GetColor() const { return m_Colour; }
  void SetWidth(int width) { m_Width = width; }
  int GetWidth() const { return m_Width; }
  void SetStyle(int style) { m_Style = style; }
  int GetStyle() const { return m_Style; }
  void SetShow(bool show) { m_Show = show; }
  bool GetShow() const { return m_Show; }

  // ---- colouring -----------------------------------------------------------
  // The field index; the field type found before is kept.
  void SetMasterField(int field) { m_MasterField = field; }
  // Accepted for hosts that pass a field name; changes nothing.
  void SetMasterField(const std::string&) {}
  int GetMasterField() const { return m_MasterField; }
  FieldType GetFieldType() const { return m_FieldType; }
  // The master field's value of the record: integer fields truncated,
  // floating-point fields to six significant digits, text fields as
  // written; a text "low;high" gives the middle of the range, a text that
  // is no number 0. Also 0 when the field is logical or not in the table
  // (no type can be found) or the record cannot be read.
  float GetIndex(int record);
  // The legend's colour of the value.
  COLORREF GetColor(float value) const { return m_Legend.GetColor(static_cast<double>(value)); }
  // Reads the legend (a bare name from the legends folder; defaults for a
  // file that cannot be read).
  void SetLegend(const std::string& file) { m_Legend.Read(file); }
  GvMapLegend* GetLegend() { return &m_Legend; }

  // ---- settings ------------------------------------------------------------
  // Makes the shape file name relative to baseFolder ('\\' between parts;
  // the layer keeps that form) and writes the three lines. False, with
  // nothing changed or written, when a name holds an apostrophe or a line
  // break.
  bool SaveSettings(const char* baseFolder, FILE* file);
  // Takes the two names as they are ("<none>" too) and style, width, red,
  // green, blue and shown from styleText; numbers missing at its end leave
  // style and width and count 0 for the colour and shown.
  void LoadSettings(std::string shapeFileName, std::string displayName, std::string styleText);

private:
  void DetermineColorFieldType();

  SHPHandle m_Shapes = nullptr;
  DBFHandle m_Table = nullptr;
  std::string m_ShapeFileName;
  std::string m_VarName;
  std::string m_DisplayName;
  FieldType m_FieldType = eUndetermined;
  int m_MasterField = 0;
  COLORREF m_Colour = 0;
  int m_Width = 1;
  int m_Style = 0;
  bool m_Show = false;
  GvMapLegend m_Legend;
};
