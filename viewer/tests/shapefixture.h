#pragma once
// Writes small shape files with their index and dBASE table through
// shapelib, for the readers' tests.

#include <shapefil.h>

#include <string>
#include <vector>

struct ShapeFixturePart
{
  std::vector<double> x;
  std::vector<double> y;
};

// One entity of one or more parts.
using ShapeFixtureEntity = std::vector<ShapeFixturePart>;

struct ShapeFixtureField
{
  std::string name;
  DBFFieldType type;
  // One text per entity: read as an integer, a double or a text by type.
  std::vector<std::string> values;
};

// Writes <base>.shp, .shx and, with fields, .dbf; answers the .shp path.
inline std::string WriteShapeFixture(const std::string& base, int shapeType,
                                     const std::vector<ShapeFixtureEntity>& entities,
                                     const std::vector<ShapeFixtureField>& fields = {})
{
  SHPHandle shapes = SHPCreate(base.c_str(), shapeType);
  for (const ShapeFixtureEntity& entity : entities)
  {
    std::vector<int> starts;
    std::vector<double> x;
    std::vector<double> y;
    for (const ShapeFixturePart& part : entity)
    {
      starts.push_back(static_cast<int>(x.size()));
      x.insert(x.end(), part.x.begin(), part.x.end());
      y.insert(y.end(), part.y.begin(), part.y.end());
    }
    SHPObject* shape = SHPCreateObject(shapeType, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                                       static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
    SHPWriteObject(shapes, -1, shape);
    SHPDestroyObject(shape);
  }
  SHPClose(shapes);
  if (!fields.empty())
  {
    DBFHandle table = DBFCreate(base.c_str());
    for (const ShapeFixtureField& field : fields)
      DBFAddField(table, field.name.c_str(), field.type, field.type == FTDouble ? 12 : 10,
                  field.type == FTDouble ? 3 : 0);
    for (std::size_t record = 0; record < entities.size(); ++record)
      for (std::size_t k = 0; k < fields.size(); ++k)
      {
        const std::string& value = fields[k].values.at(record);
        const int i = static_cast<int>(record);
        const int f = static_cast<int>(k);
        switch (fields[k].type)
        {
        case FTInteger:
          DBFWriteIntegerAttribute(table, i, f, std::stoi(value));
          break;
        case FTDouble:
          DBFWriteDoubleAttribute(table, i, f, std::stod(value));
          break;
        case FTLogical:
          DBFWriteLogicalAttribute(table, i, f, value.at(0));
          break;
        default:
          DBFWriteStringAttribute(table, i, f, value.c_str());
          break;
        }
      }
    DBFClose(table);
  }
  return base + ".shp";
}
