/*
 * Maps sample points to table rows and back. DoFieldExchange ties columns to members; CopyTo moves
 * a read row into a point, and CopyFrom fills the members before the base class writes them.
 */
#include "project/samplepointrecordset.h"

#include "project/pointsource.h"

void CSamplePointRecordset::DoFieldExchange(QuaskoFieldExchange& fx)
{
  using Role = QuaskoColumnRole;
  fx.Long("ID", m_ID, Role::Key);
  fx.Long("VERSION", m_VERSION, Role::Version);
  fx.Byte("REMOVED", m_REMOVED, Role::Removed);
  fx.Long("PARENT_ID", m_PARENT_ID);
  fx.Long("NUMBER", m_NUMBER);
  fx.Long("X", m_X);
  fx.Long("Y", m_Y);
  fx.Text("FACILITY", m_FACILITY);
  fx.Long("X_OUT", m_X_OUT);
  fx.Long("Y_OUT", m_Y_OUT);
  fx.Long("DISCHARGETYPE", m_DISCHARGETYPE);
  fx.Long("IS_EPRTR", m_IS_EPRTR);
}

// PARENT_ID is not passed on: the point gets its owner at construction, so the caller must pick
// the right source.
void CSamplePointRecordset::CopyTo(QuaskoSamplePoint& point) const
{
  point.SetId(m_ID);
  point.SetNumber(m_NUMBER);
  point.SetLocation(m_X, m_Y);
  point.SetFacility(m_FACILITY);
  point.SetOutlet(m_X_OUT, m_Y_OUT);
  point.SetDischargeType(m_DISCHARGETYPE);
  point.SetEprtr(m_IS_EPRTR != 0);
  MarkRead(point);
}

// VERSION and REMOVED are left alone, as the row writers take the version and the removal flag as
// arguments.
void CSamplePointRecordset::CopyFrom(const QuaskoSamplePoint& point)
{
  m_ID = point.GetId();
  // A point without a source is written with parent 0.
  m_PARENT_ID = point.GetPointSource() ? point.GetPointSource()->GetId() : 0;
  m_NUMBER = point.GetNumber();
  m_X = point.GetX();
  m_Y = point.GetY();
  m_FACILITY = point.GetFacility();
  m_X_OUT = point.GetOutletX();
  m_Y_OUT = point.GetOutletY();
  m_DISCHARGETYPE = point.GetDischargeType();
  m_IS_EPRTR = point.IsEprtr() ? 1 : 0;
}

std::string CSamplePointRecordset::ObjectName(const QuaskoSamplePoint& point) const
{
  const std::string number = "sample point " + std::to_string(point.GetNumber());
  return point.GetPointSource() ? point.GetPointSource()->GetName() + ", " + number : number;
}
