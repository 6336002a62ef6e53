#pragma once
// A view: a window bound to one document, inside one frame. A view class
// derives from a wx window class and from TulmorView; its constructor takes
// the creation context, which binds it to the context's document and frame
// (the document then lists it). Destroying the view unbinds it. The
// document keeps the link both ways: both are defined in tulmordocument.cpp.
//
// @warning No wx header here.

class CQuaskoMultiDocTemplate;
class TulmorDocument;
class TulmorFrame;

// What a template hands the frame it makes, and the frame the views it
// makes: the document, the template and the new frame.
struct TulmorCreateContext
{
  TulmorDocument* document = nullptr;
  CQuaskoMultiDocTemplate* docTemplate = nullptr;
  TulmorFrame* frame = nullptr;
};

// What changed in the document, for the views that show only part of it.
enum class TulmorUpdate
{
  // Anything: the view shows the document again.
  Document,
  // A model run ended (completed, cancelled or failed): output files of the
  // sources it reached were written anew, so what the views read from the
  // output folders is out of date.
  ModelResults,
};

class TulmorView
{
public:
  virtual ~TulmorView();
  TulmorView(const TulmorView&) = delete;
  TulmorView& operator=(const TulmorView&) = delete;

  // The document; null once the document has closed.
  TulmorDocument* GetDocument() const { return m_Document; }
  TulmorFrame* GetParentFrame() const { return m_Frame; }

  // Called once after the frame and all its views exist; by default an
  // update from nobody.
  virtual void OnInitialUpdate() { OnUpdate(nullptr, TulmorUpdate::Document); }
  // The document changed as what says; sender is the view that changed it,
  // or null.
  virtual void OnUpdate(TulmorView* /*sender*/, TulmorUpdate /*what*/) {}

protected:
  explicit TulmorView(const TulmorCreateContext& context);

private:
  friend class TulmorDocument;
  TulmorDocument* m_Document = nullptr;
  TulmorFrame* m_Frame = nullptr;
};
