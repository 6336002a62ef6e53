#pragma once
// Recorders that tests install for a scope in place of a process-wide hook,
// putting the previous one back when they go.
//
// The message service and the folder chooser have theirs beside them
// (RecordingMessageService with ScopedMessageService in
// platform/messageservice.h, ScopedFolderChooser in platform/folderchooser.h);
// the file chooser's is testsupport/recordingfilechooser.h.

#include <string>
#include <vector>

#include "modelcore/messagereporter.h"

// Collects the texts the model core reports (quasko::ReportMessage).
class RecordingReporter
{
public:
  RecordingReporter()
      : m_Previous(quasko::SetMessageReporter([this](const std::string& text) { messages.push_back(text); }))
  {
  }
  ~RecordingReporter() { quasko::SetMessageReporter(std::move(m_Previous)); }
  RecordingReporter(const RecordingReporter&) = delete;
  RecordingReporter& operator=(const RecordingReporter&) = delete;

  std::vector<std::string> messages;

private:
  quasko::MessageReporter m_Previous;
};
