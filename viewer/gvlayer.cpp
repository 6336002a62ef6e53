/*
 * Holds what concrete layers share: text properties whose writes run handlers, a reference count,
 * and the drawer of the layer's list row. SetProperty stores the text, asks the subclass's
 * descriptor for a handler index and runs what is registered under it; 1 and 2 emit Changed and
 * Redraw. The last Release deletes the layer, and Deleted goes out once, from a subclass
 * destructor or else from the base one.
 */
#include "viewer/gvlayer.h"

#include "framework/base/paths.h"
#include "framework/base/resourcemanager.h"
#include "framework/base/stringutil.h"
#include "resources/lvresource.h"
#include "viewer/legenddataprovider.h"
#include "viewer/worldcoordinates.h"

#include <cstring>

bool EqualTypeIds(const GvTypeId& a, const GvTypeId& b)
{
  return std::memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string PathExtension(const std::string& path)
{
  // The length left without the extension is where the extension starts: "a/b.img" leaves "a/b", 3
  // characters, so ".img" is returned.
  return path.substr(ArdentaLib::PathRemoveExtensionEx(path).size());
}

bool IsIdrisiDocFileName(const std::string& path)
{
  std::string extension = PathExtension(path);
  ArdentaLib::ToLower(extension);
  return extension == ".doc" || extension == ".img";
}

int GvLayer::GvLayerInfo::GetHandlerIndex(const std::string& key) const
{
  for (const KeyInfo& info : m_Keys)
    if (info.key == key)
      return info.handler;
  return 0;
}

namespace
{
GvLayer::ListItemDrawerFactory& ListItemDrawerFactory()
{
  // Made at first use, so a library may install its factory while its static objects are still
  // being set up.
  static GvLayer::ListItemDrawerFactory factory;
  return factory;
}
} // namespace

void GvLayer::SetListItemDrawerFactory(ListItemDrawerFactory factory)
{
  ::ListItemDrawerFactory() = std::move(factory);
}

void GvLayer::SetDefaultMapListItemDrawer()
{
  if (::ListItemDrawerFactory())
    m_ListItemDrawer = ::ListItemDrawerFactory()(*this);
}

GvLayer::GvLayer()
{
  m_Properties["mapname"] = "Unknown";
  SetHandler(1, [this] { EmitChanged(); });
  SetHandler(2, [this] { EmitRedraw(); });
}

GvLayer::~GvLayer()
{
  AnnounceDeletion();
}

void GvLayer::AnnounceDeletion()
{
  if (m_DeletionAnnounced)
    return;
  // Set before the signal goes out, so neither a slot that leads back here nor the base
  // destructor's later call emits it again.
  m_DeletionAnnounced = true;
  Deleted.emit(this);
}

std::unique_ptr<GvLegendDataProvider> GvLayer::CreateLegendDataProvider(int) const
{
  return nullptr;
}

std::string GvLayer::GetProperty(const std::string& key)
{
  return m_Properties[key];
}

void GvLayer::SetProperty(const std::string& key, const std::string& value)
{
  m_Properties[key] = value;
  const int index = GetLayerInfo().GetHandlerIndex(key);
  if (index == 0)
    return;
  auto handler = m_Handlers.find(index);
  if (handler != m_Handlers.end() && handler->second)
    handler->second();
}

int GvLayer::Release()
{
  const int left = --m_RefCount;
  if (left == 0)
    delete this;
  return left;
}

bool GvLayer::IsLegendVisible(int index) const
{
  auto flag = m_LegendVisible.find(index);
  return flag == m_LegendVisible.end() || flag->second;
}

void GvLayer::AppendDeleteAndPropertiesItems()
{
  std::vector<ContextMenuItem>& items = ContextMenuItems();
  if (GetProperty("editable") == "true")
  {
    items.push_back(ContextMenuItem{LayerViewerText(IDS_LV_MENU_DELETE), kCommandDelete});
    items.push_back(ContextMenuItem{"GV_SEPARATOR", 0});
  }
  items.push_back(ContextMenuItem{LayerViewerText(IDS_LV_MENU_PROPERTIES), kCommandProperties});
}
