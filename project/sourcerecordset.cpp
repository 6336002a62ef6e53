/*
 * Carries diffuse sources between table rows and objects by way of the record's members. The field
 * exchange ties each column to one member, CopyTo moves the members into a source, and CopyFrom
 * fills them from one. The sector and variable links travel as plain ids, which CopyTo does not
 * apply to the source.
 */
#include "project/sourcerecordset.h"

#include "project/eevariable.h"
#include "project/sector.h"

void CSourceRecordset::DoFieldExchange(QuaskoFieldExchange& fx)
{
  using Role = QuaskoColumnRole;
  fx.Long("ID", m_ID, Role::Key);
  fx.Long("VERSION", m_VERSION, Role::Version);
  fx.Byte("REMOVED", m_REMOVED, Role::Removed);
  fx.Long("SECTOR_ID", m_SECTOR_ID);
  fx.Text("NAME", m_NAME);
  fx.Long("DIMENSION", m_DIMENSION);
  fx.Long("EEV_ID", m_EEV_ID);
  fx.Double("%WATER", m_WATER);
  fx.Double("%SURFACE", m_SURFACE);
  fx.Double("%DRAIN", m_DRAIN);
  fx.Double("%RAIN", m_RAIN);
  fx.Double("%IWWT", m_IWWT);
}

void CSourceRecordset::CopyTo(QuaskoDiffuseSource& source) const
{
  source.SetId(m_ID);
  source.SetName(m_NAME);
  source.SetDimension(m_DIMENSION);
  source.SetShare(QuaskoDiffuseSource::kShareWater, m_WATER);
  source.SetShare(QuaskoDiffuseSource::kShareSurface, m_SURFACE);
  source.SetShare(QuaskoDiffuseSource::kShareDrain, m_DRAIN);
  // The fourth share has no column, so it is derived: 50, 30 and 15 leave 5.
  source.SetShare(QuaskoDiffuseSource::kShareRest, 100.0 - m_WATER - m_SURFACE - m_DRAIN);
  source.SetProportionRain(m_RAIN);
  source.SetProportionIWWT(m_IWWT);
  MarkRead(source);
}

void CSourceRecordset::CopyFrom(const QuaskoDiffuseSource& source)
{
  m_ID = source.GetId();
  m_SECTOR_ID = source.GetParent() ? source.GetParent()->GetId() : 0;
  m_NAME = source.GetName();
  m_DIMENSION = source.GetDimension();
  // A link whose variable was not found keeps its id, so that storing the source does not erase
  // it.
  m_EEV_ID = source.GetVariable() ? source.GetVariable()->GetId() : source.GetMissingVariableId();
  m_WATER = source.GetShare(QuaskoDiffuseSource::kShareWater);
  m_SURFACE = source.GetShare(QuaskoDiffuseSource::kShareSurface);
  m_DRAIN = source.GetShare(QuaskoDiffuseSource::kShareDrain);
  m_RAIN = source.GetProportionRain();
  m_IWWT = source.GetProportionIWWT();
}
