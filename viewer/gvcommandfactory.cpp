/*
 * Builds a command in two lookups: the element's class picks a sub-factory, its type a creator in
 * that sub-factory's table. The tables are static and shared by all factories of a kind, while
 * each factory holds only a reference, so a creator registered later is found by factories that
 * already exist.
 */
#include "viewer/gvcommandfactory.h"

#include "viewer/commandxml.h"
#include "viewer/gvcommand.h"
#include "platform/exception.h"

std::unique_ptr<GvCommand> GvTypedCommandFactory::CreateCommand(const xercesc::DOMElement* element, GvLayer* context)
{
  const std::string type = GvCommandXml::GetAttribute(element, "type");
  auto creator = m_Creators.find(type);
  if (creator == m_Creators.end())
    throw ArdentaLib::FormatException("Unknown " + m_Kind + " command type \"" + type + "\"");
  std::unique_ptr<GvCommand> command = creator->second(element, context);
  // A creator answers null when it cannot bind the element to the context; turned into an
  // exception here, so callers need no null check.
  if (!command)
    throw ArdentaLib::FormatException("The " + m_Kind + " command \"" + type + "\" cannot be built here");
  return command;
}

GvGridCommandFactory::GvGridCommandFactory() : GvTypedCommandFactory(Creators(), "grid") {}

std::map<std::string, GvTypedCommandFactory::Creator>& GvGridCommandFactory::Creators()
{
  // Made on first use, so creators can register during static initialisation, whatever the order
  // of the source files.
  static std::map<std::string, Creator> creators;
  return creators;
}

void GvGridCommandFactory::RegisterCreator(const std::string& type, Creator creator)
{
  // Registering a type again replaces its creator.
  Creators()[type] = std::move(creator);
}

GvNetworkCommandFactory::GvNetworkCommandFactory() : GvTypedCommandFactory(Creators(), "network") {}

std::map<std::string, GvTypedCommandFactory::Creator>& GvNetworkCommandFactory::Creators()
{
  static std::map<std::string, Creator> creators;
  return creators;
}

void GvNetworkCommandFactory::RegisterCreator(const std::string& type, Creator creator)
{
  Creators()[type] = std::move(creator);
}

GvCommandFactory::GvCommandFactory()
{
  // These keys are the accepted "class" values; CreateCommand refuses others.
  m_SubFactories["networkcommand"] = std::make_unique<GvNetworkCommandFactory>();
  m_SubFactories["gridcommand"] = std::make_unique<GvGridCommandFactory>();
}

std::unique_ptr<GvCommand> GvCommandFactory::CreateCommand(const xercesc::DOMElement* element, GvLayer* context)
{
  const std::string commandClass = GvCommandXml::GetAttribute(element, "class");
  auto factory = m_SubFactories.find(commandClass);
  if (factory == m_SubFactories.end())
    throw ArdentaLib::FormatException("Unknown command class \"" + commandClass + "\"");
  return factory->second->CreateCommand(element, context);
}
