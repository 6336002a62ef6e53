#pragma once
// The wait cursor of the main frame over a scope; nothing without a frame.

#include "project/mainframerequests.h"

class QuaskoWaitCursor
{
public:
  explicit QuaskoWaitCursor(QuaskoMainFrameRequests* frame) : m_Frame(frame)
  {
    if (m_Frame)
      m_Frame->BeginWaitCursor();
  }
  ~QuaskoWaitCursor()
  {
    if (m_Frame)
      m_Frame->EndWaitCursor();
  }
  QuaskoWaitCursor(const QuaskoWaitCursor&) = delete;
  QuaskoWaitCursor& operator=(const QuaskoWaitCursor&) = delete;

private:
  QuaskoMainFrameRequests* m_Frame;
};
