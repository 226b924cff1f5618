// TForm: a top-level window holding controls, with its caption as the window
// title and the window manager's close request routed to Close().
// TApplication: start-up, the forms it owns, and the message loop that runs
// until the main form closes.
#pragma once

#include <memory>
#include <string>

#include "framework/windowing/controls.h"
#include "framework/core/colors.h"
#include "framework/core/font.h"

// A top-level window holding controls (see the file's description).
class TForm : public TWinControl {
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
  // Closes the form: the main form's closing ends the application's loop.
  void Close();
  // Runs OnCreate; TApplication::CreateForm calls it once the form is built.
  void DoCreate();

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
};

// The program's application object (see the file's description).
class TApplication : public TComponent {
  FW_CLASS(TApplication, TComponent)
 public:
  // The application; Application points to it while it exists.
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
    T* form = new T(this);
    ref = form;
    try {
      ReadFormDefinition(form);
    } catch (...) {
      ref = nullptr;
      delete form;
      throw;
    }
    FormCreated(form);
  }
  // Shows the main form and runs the message loop until Terminate.
  void Run();
  // Handles what is waiting without blocking.
  void ProcessMessages();
  // Ends Run after the pass that is running.
  void Terminate() { terminated_ = true; }
  // Whether Terminate was called.
  bool Terminated() const { return terminated_; }
  // The first form CreateForm made, or null.
  TForm* MainForm() const { return mainForm_; }

 protected:
  // Forgets the main form when it is freed.
  void Notification(TComponent* component, TOperation operation) override;

 private:
  static void ReadFormDefinition(TForm* form);
  void FormCreated(TForm* form);
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

// The application object, while one exists.
extern TApplication* Application;
