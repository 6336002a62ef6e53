#pragma once
// The shell's adapter around a project document (QuaskoBaseDoc, plain C++):
// the views that show it, their frames, the save prompt, opening, saving
// and closing. The first document template makes it; the template owns it
// until it is closed.
//
// The project document stays open when its last view closes (the data
// version switch closes every window and shows one again); only closing the
// document (File Close, opening another project, exit) ends it.
//
// @warning No wx header here.

#include <memory>
#include <string>
#include <vector>

#include "app/docview/commandroute.h"
#include "app/docview/tulmorview.h"

class CQuaskoMultiDocTemplate;
class QuaskoBaseDoc;
class TulmorFrame;

class TulmorDocument : public TulmorCommandTarget
{
public:
  TulmorDocument(std::unique_ptr<QuaskoBaseDoc> project, CQuaskoMultiDocTemplate* docTemplate);
  // Unbinds the views that are left.
  ~TulmorDocument() override;
  TulmorDocument(const TulmorDocument&) = delete;
  TulmorDocument& operator=(const TulmorDocument&) = delete;

  QuaskoBaseDoc& GetProject() const { return *m_Project; }
  CQuaskoMultiDocTemplate* GetDocTemplate() const { return m_Template; }

  // The title the caption and the save prompt show: the settings file's
  // name once opened.
  const std::string& GetTitle() const;
  const std::string& GetPathName() const;
  bool IsModified() const;
  void SetModifiedFlag(bool modified = true);

  // The views in the order they were made.
  const std::vector<TulmorView*>& GetViews() const { return m_Views; }
  // The frames of the views, each once, in view order.
  std::vector<TulmorFrame*> GetFrames() const;
  void AddView(TulmorView* view);
  void RemoveView(TulmorView* view);
  // Tells every view but the sender that the document changed as what says.
  void UpdateAllViews(TulmorView* sender, TulmorUpdate what = TulmorUpdate::Document);

  // The save prompt: true when the document may be left (not modified,
  // changes dropped, or saved); false when the user cancelled or the save
  // failed.
  bool SaveModified();
  // Opens the project at path; on success the path names the document and
  // its file name becomes the title, and the document is not modified.
  bool OnOpenDocument(const std::string& path);
  // Saves under the document's own path.
  bool DoFileSave();
  // Unbinds and destroys every frame of the document and closes the
  // project. The template then deletes the document.
  void OnCloseDocument();

  // The project's commands: saving (always available), the version combo's
  // choice and the map catalogue (both always available), and, for a
  // water-model project, the data versions (available) and the two exports
  // (never available). The version combo's choice arrives as its command.
  bool OnCmdMsg(int command, TulmorCmdUI* update) override;

private:
  std::unique_ptr<QuaskoBaseDoc> m_Project;
  CQuaskoMultiDocTemplate* m_Template;
  std::vector<TulmorView*> m_Views;
};
