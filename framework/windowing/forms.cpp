#include "framework/windowing/forms.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "framework/streams/definition_reader.h"
#include "framework/windowing/message_loop.h"
#include "framework/core/props.h"
#include "framework/streams/resources.h"
#include "framework/core/exceptions.h"

TApplication* Application = nullptr;

// ---- TForm ------------------------------------------------------------------

TPublished<TForm> TForm::Published() {
  static const TPropInfo props[] = {
      props::String<TForm, &TForm::Caption, &TForm::SetCaption>("Caption"),
      props::Object<TForm, &TForm::Font>("Font"),
      props::Event<TForm, &TForm::OnCreate, &TForm::SetOnCreate>("OnCreate"),
      props::Event<TForm, &TForm::OnClose, &TForm::SetOnClose>("OnClose"),
      props::Event<TForm, &TForm::OnResize, &TForm::SetOnResize>("OnResize"),
      props::Component<TForm, &TForm::ActiveControl, &TForm::SetActiveControl>("ActiveControl"),
      props::Bool<TForm, &TForm::KeyPreview, &TForm::SetKeyPreview>("KeyPreview", false),
      props::Event<TForm, &TForm::OnKeyDown, &TForm::SetOnKeyDown>("OnKeyDown"),
      props::Event<TForm, &TForm::OnKeyPress, &TForm::SetOnKeyPress>("OnKeyPress"),
      props::Event<TForm, &TForm::OnKeyUp, &TForm::SetOnKeyUp>("OnKeyUp"),
      props::Event<TForm, &TForm::OnMouseWheel, &TForm::SetOnMouseWheel>("OnMouseWheel"),
      props::Event<TForm, &TForm::OnMouseWheelHorz, &TForm::SetOnMouseWheelHorz>("OnMouseWheelHorz"),
      props::Event<TForm, &TForm::OnMouseEnter, &TForm::SetOnMouseEnter>("OnMouseEnter"),
      props::Event<TForm, &TForm::OnMouseLeave, &TForm::SetOnMouseLeave>("OnMouseLeave"),
      props::Int<TForm, &TForm::PixelsPerInch, &TForm::SetPixelsPerInch>("PixelsPerInch"),
      props::Int<TForm, &TForm::TextHeight, &TForm::SetTextHeight>("TextHeight"),
  };
  return {{props}};
}

TForm::TForm(TComponent* owner) : TWinControl(owner), font_(std::make_unique<TFont>()) {
  SetVisible(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
}

TForm::~TForm() = default;

void TForm::SetCaption(const std::string& value) {
  if (value == caption_) return;
  caption_ = value;
  // Before the window exists only the field changes; CreateParams passes the caption on when the
  // window is made.
  if (HandleAllocated()) platform::SetWindowTitle(Handle(), caption_);
}

void TForm::SetActiveControl(TWinControl* control) {
  // Null passes and clears the active control. The form itself is refused, as is a control whose
  // top-level control is another form or none.
  if (control && (control == this || control->TopLevelControl() != this))
    throw EInvalidOperation("Form '" + Name() + "': ActiveControl '" + control->Name() + "' is not on this form");
  SetActiveChild(control);
}

void TForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Caption = caption_;
  params.Background = ColorToRGB(Color());
}

void TForm::Show() {
  SetVisible(true);
  platform::ShowWindow(Handle(), true);
}

void TForm::Hide() { SetVisible(false); }

void TForm::Close() {
  TCloseAction action = caHide;
  auto alive = AliveToken();
  onClose_(this, action);
  if (action == caNone || !*alive) return;
  if (Application && Application->MainForm() == this) Application->Terminate();
  else Hide();
}

void TForm::DoCreate() { OnCreate()(this); }

void TForm::LoadFromFile(const std::string& path) { ReadComponentFile(path, this); }

void TForm::HandleEvent(const platform::Event& event) {
  if (event.type == platform::EventType::closeRequest) Close();
  else TWinControl::HandleEvent(event);
}

// ---- TApplication -----------------------------------------------------------

TPublished<TApplication> TApplication::Published() {
  static const TPropInfo props[] = {
      props::Event<TApplication, &TApplication::OnException, &TApplication::SetOnException>("OnException"),
  };
  return {{props}};
}

TApplication::TApplication() : TComponent(nullptr) {
  if (Application) throw EInvalidOperation("Only one application object can exist");
  Application = this;
  previousReporter_ = SetExceptionReporter(&TApplication::Report);
  previousLostConnection_ = message_loop::SetLostConnectionHandler(&TApplication::EndAfterLostConnection);
}

// What its components report while they go still reaches OnException
// (unless its object is among them).
TApplication::~TApplication() {
  DestroyComponents();
  RunReporting(this, [] { platform::Close(); });
  SetExceptionReporter(previousReporter_);
  message_loop::SetLostConnectionHandler(previousLostConnection_);
  Application = nullptr;
}

// The loop's handler once the connection is lost: the forms go as at the end
// of a program (the platform does nothing but free our side of each window
// and context), then the connection, and the program ends with 1. What the
// teardown reports still reaches OnException.
void TApplication::EndAfterLostConnection() {
  if (Application) Application->DestroyComponents();
  RunReporting(Application, [] { platform::Close(); });
  std::fflush(nullptr);
  std::exit(1);
}

// Never throws: what cannot be delivered is shown on stderr.
void TApplication::Report(TObject* sender, std::exception_ptr error) {
  try {
    if (!Application) return ShowExceptionOnStderr(error);
    try {
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      Application->Deliver(sender, e);
    } catch (const std::exception& e) {
      Application->Deliver(sender, Exception(e.what()));
    } catch (...) {
      Application->Deliver(sender, Exception("unknown exception"));
    }
  } catch (...) {
    ShowExceptionOnStderr(error);
  }
}

void TApplication::SetOnException(TExceptionEvent e) {
  if (auto* old = dynamic_cast<TComponent*>(onException_.Data()); old && old != this) RemoveFreeNotification(old);
  onException_ = e;
  if (auto* target = dynamic_cast<TComponent*>(e.Data()); target && target != this) FreeNotification(target);
}

void TApplication::HandleException(TObject* sender) {
  if (std::exception_ptr error = std::current_exception()) Report(sender, error);
}

// A handler whose object is being freed is not called: its state may be
// gone. One that raises has its exception shown after the one it was given.
void TApplication::Deliver(TObject* sender, const Exception& e) {
  auto* target = dynamic_cast<TComponent*>(onException_.Data());
  if (!onException_ || (target && target->ComponentState().Contains(csDestroying))) return ShowException(e);
  try {
    onException_(sender, e);
  } catch (...) {
    ShowException(e);
    ShowExceptionOnStderr(std::current_exception());
  }
}

void TApplication::ShowException(const Exception& e) {
  std::string line = MessageLine(e.what()) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void TApplication::Initialize() { platform::Open(); }

void TApplication::ReadFormDefinition(TForm* form) {
  std::string name = form->ClassName();
  // The cast matters because toupper is undefined for negative char values. A class TForm1 looks
  // up TFORM1; with no such resource the form stays as its constructor left it.
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (auto definition = FindResource(name)) ReadComponentDefinition(*definition, form);
}

void TApplication::FormCreated(TForm* form) {
  // Set before OnCreate runs, so a handler that closes the first form terminates the application;
  // Run then shows the form and returns without a pass.
  if (!mainForm_) mainForm_ = form;
  form->DoCreate();
}

void TApplication::Run() {
  if (mainForm_) mainForm_->Show();
  while (!terminated_ && mainForm_) message_loop::Pass(true);
}

void TApplication::ProcessMessages() { message_loop::Pass(false); }

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == mainForm_) mainForm_ = nullptr;
  if (operation == opRemove && component && onException_.Data() == component) onException_ = {};
}
