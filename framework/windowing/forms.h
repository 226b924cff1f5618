// TForm: a top-level window holding controls, with its caption as the window
// title and the window manager's close request routed to Close().
// TApplication: start-up, the forms it owns, the message loop that runs
// until the main form closes, and the one place (OnException) where every
// exception that escapes a handler goes: the loop reports it and goes on.
#pragma once

#include <memory>
#include <string>

#include "framework/windowing/controls.h"
#include "framework/core/colors.h"
#include "framework/core/font.h"
#include "framework/core/exception_report.h"
#include "platform/export.h"

// What a form does once its OnClose handler has run.
enum TCloseAction : uint8_t {
  caNone,  // stays open
  caHide,  // hides (the main form: ends the application), the default
};
// Runs when the form is asked to close; the handler may change Action.
using TCloseEvent = TEvent<TObject*, TCloseAction&>;
// TCloseEvent's name.
template <> struct TEventTypeName<TCloseEvent> {
  // The type's name.
  static constexpr const char* value = "TCloseEvent";
};
// Receives an exception that escaped a handler, with the object whose
// handler raised it (null when none is known).
using TExceptionEvent = TEvent<TObject*, const Exception&>;
// TExceptionEvent's name.
template <> struct TEventTypeName<TExceptionEvent> {
  // The type's name.
  static constexpr const char* value = "TExceptionEvent";
};

// A top-level window holding controls (see the file's description).
class OGLVIEW_API TForm : public TWinControl {
  FW_CLASS(TForm, TWinControl)
  static TPublished<TForm> Published();
 public:
  // A hidden form owned by owner; its window is made when first needed.
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // The window title.
  std::string Caption() const { return caption_; }
  // Sets the title, on the window too when it exists.
  void SetCaption(const std::string& value);
  // The form's font, stored with the form.
  TFont* Font() const { return font_.get(); }
  // Copies value's settings into Font.
  void SetFont(TFont* value) { font_->Assign(value); }
  // The resolution the form was designed at (stored, default 96).
  int PixelsPerInch() const { return pixelsPerInch_; }
  // Sets PixelsPerInch.
  void SetPixelsPerInch(int v) { pixelsPerInch_ = v; }
  // The font height the form was designed with (stored, default 13).
  int TextHeight() const { return textHeight_; }
  // Sets TextHeight.
  void SetTextHeight(int v) { textHeight_ = v; }
  // The handler run once the form is built (see DoCreate).
  TNotifyEvent OnCreate() const { return onCreate_; }
  // Sets OnCreate.
  void SetOnCreate(TNotifyEvent e) { onCreate_ = e; }
  // Runs when the form is asked to close (Close, the window manager's close
  // request), with the action caHide; caNone keeps it open. An exception it
  // raises keeps the form open too.
  TCloseEvent OnClose() const { return onClose_; }
  // Sets OnClose.
  void SetOnClose(TCloseEvent e) { onClose_ = e; }
  // The control that gets the form's keys (none: the form itself). Raises
  // EInvalidOperation for a control that is not on this form.
  TWinControl* ActiveControl() const { return ActiveChild(); }
  // Makes control the one that gets the form's keys.
  void SetActiveControl(TWinControl* control);
  // The form sees every key before its active control does.
  bool KeyPreview() const { return keyPreview_; }
  // Sets KeyPreview.
  void SetKeyPreview(bool value) { keyPreview_ = value; }

  // Shows the window (creating it and its children's first).
  void Show();
  // Hides the window.
  void Hide();
  // Runs OnClose, then closes the form unless it said caNone: the main
  // form's closing ends the application's loop, another form hides.
  void Close();
  // Runs OnCreate; TApplication::CreateForm calls it once the form is built.
  void DoCreate();
  // Reads the form file at path, binary or text, into the form as CreateForm
  // reads its resource (children, settings, fields, events, references);
  // OnCreate does not run. Errors are CreateForm's, their messages starting
  // with the path (see ReadComponentFile); the components the read made are
  // freed then, while values it set on the form itself stay.
  void LoadFromFile(const std::string& path);

  // Handles the window's events: bounds, close request, then the controls' own.
  void HandleEvent(const platform::Event& event) override;

 protected:
  // A form's window is a top-level window.
  bool IsTopLevel() const override { return true; }
  // KeyPreview.
  bool PreviewsKeys() const override { return keyPreview_; }
  // The caption and bounds of the top-level window.
  void CreateParams(TCreateParams& params) override;

 private:
  std::string caption_;
  std::unique_ptr<TFont> font_;
  int pixelsPerInch_ = 96;
  int textHeight_ = 13;
  bool keyPreview_ = false;
  TNotifyEvent onCreate_;
  TCloseEvent onClose_;
};

// The program's application object (see the file's description).
class OGLVIEW_API TApplication : public TComponent {
  FW_CLASS(TApplication, TComponent)
  static TPublished<TApplication> Published();
 public:
  // The application; Application points to it while it exists, and every
  // exception reported (framework/core/exception_report.h) goes to its
  // HandleException.
  TApplication();
  ~TApplication() override;

  // Opens the display; raises an exception naming it when it cannot.
  void Initialize();
  // Creates a form owned by the application and stores it in ref: the
  // constructor runs, then the form's stored definition, the resource named
  // after its class in capitals ("TFORM1"), is read into it when there is
  // one (children, settings, fields, events, references), then OnCreate runs.
  // The definition is the binary form stream or its text form; an error in a
  // text is reported at its line and column. The first form created is the
  // main form. A bad definition frees the form, leaves ref null and raises
  // EReadError.
  template <class T>
  void CreateForm(T*& ref) {
    MakeForm(ref, [](TForm* form) { ReadFormDefinition(form); });
  }
  // Creates a form as CreateForm(ref) does, its definition read from the
  // form file at path (TForm::LoadFromFile) instead of the resource.
  template <class T>
  void CreateForm(T*& ref, const std::string& path) {
    MakeForm(ref, [&](TForm* form) { form->LoadFromFile(path); });
  }
  // Shows the main form and runs the message loop until Terminate. When the
  // connection to the window system is lost, the loop frees the
  // application's components (its forms) without asking the server
  // anything, and ends the program with exit status 1 (the backend has said
  // what happened, once).
  void Run();
  // Handles what is waiting without blocking.
  void ProcessMessages();
  // Ends Run after the pass that is running.
  void Terminate() { terminated_ = true; }
  // Whether Terminate was called.
  bool Terminated() const { return terminated_; }
  // The first form CreateForm made, or null.
  TForm* MainForm() const { return mainForm_; }

  // Receives every exception that escaped a handler (paint, timer, input,
  // resize, close, context events) or a teardown, once, with the object
  // whose handler raised it; the loop goes on after it. An exception that is
  // no Exception comes as an Exception with its message. Unassigned (or
  // while its object is being freed): ShowException.
  TExceptionEvent OnException() const { return onException_; }
  // Sets OnException; a handler on a component is dropped when that
  // component is freed.
  void SetOnException(TExceptionEvent e);
  // For programs that catch exceptions themselves: call it in a catch block
  // to hand the exception being handled to OnException (or ShowException).
  // Nothing outside a catch block; never throws (an exception OnException
  // raises is shown with the one it was given).
  void HandleException(TObject* sender);
  // Writes e's message to stderr on one line (control bytes as \xNN).
  void ShowException(const Exception& e);

 protected:
  // Forgets the main form, or OnException's component, when it is freed.
  void Notification(TComponent* component, TOperation operation) override;

 private:
  template <class T, class Read>
  void MakeForm(T*& ref, Read read) {
    T* form = new T(this);
    ref = form;
    try {
      read(form);
    } catch (...) {
      ref = nullptr;
      delete form;
      throw;
    }
    FormCreated(form);
  }
  static void ReadFormDefinition(TForm* form);
  static void Report(TObject* sender, std::exception_ptr error);
  static void EndAfterLostConnection();
  void Deliver(TObject* sender, const Exception& e);
  void FormCreated(TForm* form);
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  TExceptionEvent onException_;
  TExceptionReporter previousReporter_ = nullptr;
  void (*previousLostConnection_)() = nullptr;
};

// The application object, while one exists.
extern OGLVIEW_API TApplication* Application;
