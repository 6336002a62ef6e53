#pragma once
// The region maps and overlay maps of the open project, as the settings file
// describes them, and the two lists of the project document that own them.
//
// A region map divides the study area into named regions (a region grid and
// a table naming the regions); an overlay map is a line map drawn over the
// map windows. The layers drawn from them belong to the program's map
// windows, which follow each definition's change signal.

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QuaskoMainFrameRequests;

// A colour value: red in the low byte, then green, then blue.
using QuaskoColour = uint32_t;

class QuaskoRegionMapDefinition : public sigc::trackable
{
public:
  using ChangeSignal = sigc::signal<void, QuaskoRegionMapDefinition*>;

  QuaskoRegionMapDefinition(const std::string& name, const std::string& rasterPath, const std::string& tablePath,
                            const std::string& idField, const std::string& nameField, QuaskoColour lineColour,
                            int lineWidth, int penStyle, const std::string& shapePath);
  virtual ~QuaskoRegionMapDefinition() = default;
  QuaskoRegionMapDefinition(const QuaskoRegionMapDefinition&) = delete;
  QuaskoRegionMapDefinition& operator=(const QuaskoRegionMapDefinition&) = delete;

  const std::string& GetName() const { return m_Name; }
  // Stored trimmed; emits nothing.
  void SetName(const std::string& name);

  // The region grid, and the table that names the regions by id.
  std::string rasterPath;
  std::string tablePath;
  std::string idField;
  std::string nameField;
  QuaskoColour lineColour = 0;
  int lineWidth = 1;
  int penStyle = 0;

  // A polygon shape file of the region borders (projects of the first
  // settings layout); empty when none.
  const std::string& GetShape() const { return m_ShapePath; }
  void SetShape(const std::string& path) { m_ShapePath = path; }

  ChangeSignal& SignalChanged() { return m_Changed; }

private:
  std::string m_Name;
  std::string m_ShapePath;
  ChangeSignal m_Changed;
};

class QuaskoOverlayMapDefinition : public sigc::trackable
{
public:
  using ChangeSignal = sigc::signal<void, QuaskoOverlayMapDefinition*>;

  QuaskoOverlayMapDefinition(const std::string& name, const std::string& shapePath, QuaskoColour lineColour,
                             int lineWidth, int penStyle);
  virtual ~QuaskoOverlayMapDefinition() = default;
  QuaskoOverlayMapDefinition(const QuaskoOverlayMapDefinition&) = delete;
  QuaskoOverlayMapDefinition& operator=(const QuaskoOverlayMapDefinition&) = delete;

  std::string name;
  // A polyline shape file.
  std::string shapePath;
  QuaskoColour lineColour = 0;
  int lineWidth = 1;
  int penStyle = 0;

  ChangeSignal& SignalChanged() { return m_Changed; }

private:
  ChangeSignal m_Changed;
};

// An ordered list that owns its definitions, with the changed flag that the
// map catalogue sets. List order is the order of the settings file and of
// every menu and combo box built from the list.
template <class Definition>
class QuaskoMapDefinitionList
{
public:
  virtual ~QuaskoMapDefinitionList() = default;

  // Takes ownership and appends; then, when the document has a main frame,
  // connects the definition's change signal to the frame's handler.
  void Add(Definition* definition)
  {
    if (!definition)
      return;
    m_Items.emplace_back(definition);
    if (m_MainFrame)
      Connect(*definition, *m_MainFrame);
  }
  // Deletes the definition; nothing when it is not in the list.
  void Remove(Definition* definition)
  {
    for (auto it = m_Items.begin(); it != m_Items.end(); ++it)
      if (it->get() == definition)
      {
        m_Items.erase(it);
        return;
      }
  }
  // Deletes every definition.
  void Clear() { m_Items.clear(); }

  std::size_t Size() const { return m_Items.size(); }
  Definition* At(std::size_t index) const { return m_Items.at(index).get(); }
  std::vector<Definition*> Items() const
  {
    std::vector<Definition*> items;
    for (const auto& item : m_Items)
      items.push_back(item.get());
    return items;
  }

  bool IsChanged() const { return m_Changed; }
  void SetChanged(bool changed) { m_Changed = changed; }

  // The frame whose handlers later definitions are connected to; null: none.
  void SetMainFrame(QuaskoMainFrameRequests* frame) { m_MainFrame = frame; }

protected:
  virtual void Connect(Definition& definition, QuaskoMainFrameRequests& frame) = 0;

private:
  std::vector<std::unique_ptr<Definition>> m_Items;
  bool m_Changed = false;
  QuaskoMainFrameRequests* m_MainFrame = nullptr;
};

class QuaskoRegionMapList : public QuaskoMapDefinitionList<QuaskoRegionMapDefinition>
{
protected:
  void Connect(QuaskoRegionMapDefinition& definition, QuaskoMainFrameRequests& frame) override;
};

class QuaskoOverlayMapList : public QuaskoMapDefinitionList<QuaskoOverlayMapDefinition>
{
protected:
  void Connect(QuaskoOverlayMapDefinition& definition, QuaskoMainFrameRequests& frame) override;
};
