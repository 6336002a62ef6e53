#pragma once
// Rebuilding edit commands from their XML elements (commandxml.h): the
// command factory picks a sub-factory by the element's "class" attribute,
// and the sub-factory a creator by its "type" attribute.
//
// An element that cannot be built is refused with a thrown
// ArdentaLib::FormatException, never by a null command or a blind cast: an
// unknown class or type, or an element that its creator cannot bind to the
// context (a grid command whose context is not a grid layer, a network
// command without a network); a "floodfill" element with a LogicException
// ("Implement me", gvgridcommands.h).

#include <xercesc/util/XercesDefs.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class GvCommand;
class GvLayer;

class GvCommandFactoryBase
{
public:
  virtual ~GvCommandFactoryBase() = default;

  // A new command for the element, not yet read from it (the caller calls
  // GvCommand::Read). context is the map window's selected layer, or null.
  virtual std::unique_ptr<GvCommand> CreateCommand(const xercesc::DOMElement* element, GvLayer* context) = 0;
};

// A sub-factory that dispatches on the element's "type" attribute to the
// creators registered for its class of commands.
class GvTypedCommandFactory : public GvCommandFactoryBase
{
public:
  using Creator = std::function<std::unique_ptr<GvCommand>(const xercesc::DOMElement*, GvLayer*)>;

  std::unique_ptr<GvCommand> CreateCommand(const xercesc::DOMElement* element, GvLayer* context) override;

protected:
  // creators is a process-wide table of the derived class; kind names the
  // class of commands in refusals ("grid", "network").
  GvTypedCommandFactory(const std::map<std::string, Creator>& creators, std::string kind)
      : m_Creators(creators),
        m_Kind(std::move(kind))
  {
  }

private:
  const std::map<std::string, Creator>& m_Creators;
  std::string m_Kind;
};

// "gridcommand" elements; the grid commands register their creators
// ("pentool" and "floodfill", gvgridcommands.h) when the library loads.
class GvGridCommandFactory : public GvTypedCommandFactory
{
public:
  GvGridCommandFactory();
  // For every grid factory, from now on.
  static void RegisterCreator(const std::string& type, Creator creator);

private:
  static std::map<std::string, Creator>& Creators();
};

// "networkcommand" elements; the network commands register their creators.
class GvNetworkCommandFactory : public GvTypedCommandFactory
{
public:
  GvNetworkCommandFactory();
  static void RegisterCreator(const std::string& type, Creator creator);

private:
  static std::map<std::string, Creator>& Creators();
};

// The factory of a command history: "networkcommand" and "gridcommand".
class GvCommandFactory : public GvCommandFactoryBase
{
public:
  GvCommandFactory();
  std::unique_ptr<GvCommand> CreateCommand(const xercesc::DOMElement* element, GvLayer* context) override;

private:
  std::map<std::string, std::unique_ptr<GvCommandFactoryBase>> m_SubFactories;
};
