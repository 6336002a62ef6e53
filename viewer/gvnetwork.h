#pragma once
// The older network model, kept for the older network commands: nodes and
// links whose attributes are a map from name to a number and a text, and a
// network that only lists them. It owns nothing: whoever makes the
// elements deletes them.
//
// @warning No wxWidgets here.

#include <map>
#include <string>
#include <utility>
#include <vector>

class GvNetwork
{
public:
  class GvNetworkElement
  {
  public:
    // Name (ordered by plain comparison) to number and text.
    using Attributes = std::map<std::string, std::pair<double, std::string>>;

    virtual ~GvNetworkElement() = default;
    // Creates the entry when it is missing.
    virtual void SetAttribute(const std::string& name, double number, const std::string& text);
    virtual void SetAttributes(const Attributes& attributes) { m_Attributes = attributes; }
    // The number of the named attribute; a missing one is created empty.
    virtual double GetAttribute(const std::string& name);
    virtual const Attributes& GetAttributeMap() const { return m_Attributes; }
    virtual Attributes GetAttributes() const { return m_Attributes; }

  protected:
    Attributes m_Attributes;
  };

  class GvNetworkLink;

  class GvNetworkNode : public GvNetworkElement
  {
  public:
    GvNetworkNode(double x, double y) : x(x), y(y) {}
    std::vector<GvNetworkLink*> incoming;
    std::vector<GvNetworkLink*> outgoing;
    double x = 0;
    double y = 0;
  };

  class GvNetworkLink : public GvNetworkElement
  {
  public:
    GvNetworkLink(GvNetworkNode* from, GvNetworkNode* to) : from(from), to(to) {}
    GvNetworkNode* from = nullptr;
    GvNetworkNode* to = nullptr;
  };

  // Both append the pointer and do nothing else.
  void AppendNode(GvNetworkNode* node) { m_Nodes.push_back(node); }
  void AppendLink(GvNetworkLink* link) { m_Links.push_back(link); }
  const std::vector<GvNetworkNode*>& GetNodes() const { return m_Nodes; }
  const std::vector<GvNetworkLink*>& GetLinks() const { return m_Links; }

private:
  std::vector<GvNetworkNode*> m_Nodes;
  std::vector<GvNetworkLink*> m_Links;
};
