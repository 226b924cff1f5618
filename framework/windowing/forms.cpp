/*
 * Implements the form window and the application object that drives it. Creating a form through
 * the application reads its stored definition into it, records the first one as the main form and
 * then runs OnCreate. Run shows that form and repeats message loop passes until the terminate flag
 * is set or the main form is gone. The global Application pointer links the two: a form's Close
 * uses it to choose between ending the loop and hiding.
 */
#include "framework/windowing/forms.h"

#include <cctype>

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
  // Terminate only sets a flag, so the main form is neither hidden nor freed here, and the pass in
  // progress still finishes.
  if (Application && Application->MainForm() == this) Application->Terminate();
  else Hide();
}

void TForm::DoCreate() { OnCreate()(this); }

void TForm::HandleEvent(const platform::Event& event) {
  if (event.type == platform::EventType::closeRequest) Close();
  else TWinControl::HandleEvent(event);
}

// ---- TApplication -----------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {
  // Throwing here means the destructor doesn't run for the second object, so Application still
  // points to the first.
  if (Application) throw EInvalidOperation("Only one application object can exist");
  Application = this;
}

TApplication::~TApplication() {
  // Owned forms go first, while the display is still open and Application is still set for code
  // that runs as they are freed.
  DestroyComponents();
  platform::Close();
  Application = nullptr;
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
  // Clearing the pointer also ends Run, whose loop tests it before each pass.
  if (operation == opRemove && component == mainForm_) mainForm_ = nullptr;
}
