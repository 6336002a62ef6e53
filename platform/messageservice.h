#pragma once
// The one message service of the process: where a message box is shown.
//
// Every text that the system shows the user in a box goes through here. The
// program installs a wx implementation (platform/wx/wxmessageservice.h) that
// shows a real dialog on the UI thread, also when it is called from a worker
// thread; tests install a RecordingMessageService to read the exact texts and
// to choose the answers. Without an installed service the texts go to
// standard error and the box answers as if the user had declined.
//
// @warning Do not add any dependency on wxWidgets to this header: UI-free
// cores (model core, documents, loaders) include it.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace ArdentaLib
{

// Windows-style box flags: one button set, one icon, one default button,
// combined with '|'. The numbers are the Windows ones so that stored or
// passed-through box types keep their meaning.
enum MessageBoxFlags : unsigned
{
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_TYPEMASK = 0xF,

  MB_ICONERROR = 0x10,
  MB_ICONHAND = MB_ICONERROR,
  MB_ICONSTOP = MB_ICONERROR,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONEXCLAMATION = MB_ICONWARNING,
  MB_ICONINFORMATION = 0x40,
  MB_ICONASTERISK = MB_ICONINFORMATION,
  MB_ICONMASK = 0xF0,

  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_DEFMASK = 0xF00,
};

// Windows-style answers of a box.
enum MessageAnswer : int
{
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
};

// The answer a box gets when nobody can answer it (no UI, the user closed the
// window): Cancel where the box has it, else No, Abort or OK.
int DeclinedAnswer(unsigned flags);

// The buttons that a box with these flags shows, as answers, in order.
std::vector<int> ButtonsOf(unsigned flags);

class MessageService
{
public:
  virtual ~MessageService() = default;

  // Shows text with caption and flags and answers the button chosen. May be
  // called from any thread; implementations that show windows do so on the
  // UI thread and make a calling worker wait for the answer.
  virtual int Show(const std::string& text, const std::string& caption, unsigned flags) = 0;
};

// Writes the box to standard error and answers DeclinedAnswer(flags).
class StderrMessageService : public MessageService
{
public:
  int Show(const std::string& text, const std::string& caption, unsigned flags) override;
};

// Records every box; answers from a queue of planned answers, else with a
// default (DeclinedAnswer when none is set). Thread-safe.
class RecordingMessageService : public MessageService
{
public:
  struct Box
  {
    std::string text;
    std::string caption;
    unsigned flags = 0;
  };

  int Show(const std::string& text, const std::string& caption, unsigned flags) override;

  // The next boxes answer these, in order.
  void QueueAnswer(int answer);
  // Answer used once the queue is empty; negative: DeclinedAnswer(flags).
  void SetDefaultAnswer(int answer);

  std::vector<Box> Boxes() const;
  size_t Count() const;
  // The last box; an empty Box when none was shown.
  Box Last() const;
  void Clear();

private:
  mutable std::mutex m_Mutex;
  std::vector<Box> m_Boxes;
  std::deque<int> m_Answers;
  int m_DefaultAnswer = -1;
};

// The installed service (never null: StderrMessageService when none is set).
MessageService& GetMessageService();

// Installs a service and answers the previous one (null when it was the
// built-in fallback). The caller keeps ownership and must outlive its use.
MessageService* SetMessageService(MessageService* service);

// Shorthand for GetMessageService().Show(text, caption, flags).
int ShowMessage(const std::string& text, const std::string& caption, unsigned flags = MB_OK);

// Installs a service for a scope and puts the previous one back; tests use it
// with a RecordingMessageService.
class ScopedMessageService
{
public:
  explicit ScopedMessageService(MessageService& service);
  ~ScopedMessageService();
  ScopedMessageService(const ScopedMessageService&) = delete;
  ScopedMessageService& operator=(const ScopedMessageService&) = delete;

private:
  MessageService* m_Previous;
};

} // namespace ArdentaLib
