#pragma once
// A sample point of a point source (one SAMPLEPOINT row) with its measured
// emission per substance (SAMPLEPOINTxSUBSTANCE rows).

#include <map>
#include <string>

#include "project/storedrow.h"

class QuaskoPointSource;
class QuaskoSubstance;

class QuaskoPointEmission : public QuaskoStoredRow
{
public:
  QuaskoPointEmission() = default;
  QuaskoPointEmission(bool exceedsEprtr, const std::string& reporter, double measurement)
      : m_Measurement(measurement),
        m_ExceedsEprtr(exceedsEprtr),
        m_Reporter(reporter)
  {
  }

  double GetMeasurement() const { return m_Measurement; }
  void SetMeasurement(double value) { m_Measurement = value; }
  bool ExceedsEprtr() const { return m_ExceedsEprtr; }
  void SetExceedsEprtr(bool on) { m_ExceedsEprtr = on; }
  const std::string& GetReporter() const { return m_Reporter; }
  void SetReporter(const std::string& reporter) { m_Reporter = reporter; }

private:
  double m_Measurement = 0.0;
  bool m_ExceedsEprtr = false;
  std::string m_Reporter;
};

class QuaskoSamplePoint : public QuaskoStoredRow
{
public:
  using EmissionMap = std::map<const QuaskoSubstance*, QuaskoPointEmission>;

  QuaskoSamplePoint(QuaskoPointSource* owner, int number) : m_Owner(owner), m_Number(number) {}
  QuaskoSamplePoint(const QuaskoSamplePoint&) = delete;
  QuaskoSamplePoint& operator=(const QuaskoSamplePoint&) = delete;

  int GetId() const { return m_Id; }
  void SetId(int id) { m_Id = id; }

  QuaskoPointSource* GetPointSource() const { return m_Owner; }

  // Unique within its source by convention; used to find the point.
  int GetNumber() const { return m_Number; }
  void SetNumber(int number) { m_Number = number; }

  int GetX() const { return m_X; }
  int GetY() const { return m_Y; }
  void SetLocation(int x, int y)
  {
    m_X = x;
    m_Y = y;
  }

  const std::string& GetFacility() const { return m_Facility; }
  void SetFacility(const std::string& facility) { m_Facility = facility; }

  // Where the point discharges (X_OUT, Y_OUT).
  int GetOutletX() const { return m_OutletX; }
  int GetOutletY() const { return m_OutletY; }
  void SetOutlet(int x, int y)
  {
    m_OutletX = x;
    m_OutletY = y;
  }

  int GetDischargeType() const { return m_DischargeType; }
  void SetDischargeType(int type) { m_DischargeType = type; }

  bool IsEprtr() const { return m_Eprtr; }
  void SetEprtr(bool on) { m_Eprtr = on; }

  const EmissionMap& GetEmissions() const { return m_Emissions; }
  EmissionMap& Emissions() { return m_Emissions; }

  // Copies the emission of the substance; false when there is none.
  bool GetPointEmission(const QuaskoSubstance* substance, QuaskoPointEmission& out) const;
  // Inserts a copy, or copies every field (bookkeeping included) over the
  // existing one. Sets no flag itself.
  void SetPointEmission(const QuaskoPointEmission& record, const QuaskoSubstance* substance);
  // Drops the emission of a substance that leaves the project.
  void ForgetSubstance(const QuaskoSubstance* substance) { m_Emissions.erase(substance); }

private:
  int m_Id = 0;
  QuaskoPointSource* m_Owner = nullptr;
  int m_Number = 0;
  int m_X = 0;
  int m_Y = 0;
  std::string m_Facility;
  int m_OutletX = 0;
  int m_OutletY = 0;
  int m_DischargeType = 0;
  bool m_Eprtr = false;
  EmissionMap m_Emissions;
};
