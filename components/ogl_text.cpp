#include "components/ogl_text.h"

#include <cmath>

#include "components/ogl_scene.h"
#include "components/ogl_text_labels.h"
#include "framework/core/exceptions.h"
#include "framework/core/props.h"

namespace {
const char* const kTextAnchorNames[] = {"taWorld", "taScreen"};
const char* const kTextHorzAlignNames[] = {"haLeft", "haCenter", "haRight"};
const char* const kTextVertAlignNames[] = {"vaTop", "vaMiddle", "vaBaseline", "vaBottom"};
}  // namespace

const TEnumInfo kTextAnchorInfo{"TTextAnchor", kTextAnchorNames};
const TEnumInfo kTextHorzAlignInfo{"TTextHorzAlign", kTextHorzAlignNames};
const TEnumInfo kTextVertAlignInfo{"TTextVertAlign", kTextVertAlignNames};

TPublished<TOGLText> TOGLText::Published() {
  using T = TOGLText;
  static const TPropInfo props[] = {
      props::String<T, &T::Text, &T::SetText, &T::TextStored>("Text"),
      props::Object<T, &T::Font>("Font"),
      props::Enum<T, &T::Anchor, &T::SetAnchor>("Anchor", kTextAnchorInfo, taScreen),
      props::Object<T, &T::Position>("Position"),
      props::Bool<T, &T::ScreenSize, &T::SetScreenSize>("ScreenSize", false),
      props::Float<T, &T::Size, &T::SetSize, &T::SizeStored>(
          "Size", TValueRange{.low = 0, .high = 1e30f, .lowIncluded = false, .highIncluded = false, .refused = true}),
      props::Int<T, &T::Left, &T::SetLeft>("Left", 0),
      props::Int<T, &T::Top, &T::SetTop>("Top", 0),
      props::Enum<T, &T::Alignment, &T::SetAlignment>("Alignment", kTextHorzAlignInfo, haLeft),
      props::Enum<T, &T::VerticalAlignment, &T::SetVerticalAlignment>("VerticalAlignment", kTextVertAlignInfo, vaTop),
      props::Bool<T, &T::Visible, &T::SetVisible>("Visible", true),
      props::Component<T, &T::View, &T::SetView>("View"),
      props::Event<T, &T::OnClick, &T::SetOnClick>("OnClick"),
  };
  return {{props}};
}

TOGLText::TOGLText(TComponent* owner)
    : TOGLWorldItem(owner), font_(std::make_unique<TFont>()), cache_(std::make_unique<TTextLabelCache>()) {
  position_.SetStoredDefault(0, 0, 0);
  position_.SetOnChange(TNotifyEvent::Bind<&TOGLText::SettingChanged>(this));
}

TOGLText::~TOGLText() {
  // Off its view without announcing: the label is going.
  if (view_) dynamic_cast<TOGLScene*>(view_)->RemoveLabel(this);
}

std::string TOGLText::NameForErrors() const { return Name().empty() ? std::string(ClassName()) : Name(); }

TTextLabelCache& TOGLText::LayoutCache() { return *cache_; }

void TOGLText::SetText(const std::string& value) {
  if (value == text_) return;
  text_ = value;
  ItemChanged();
}

void TOGLText::SetFont(TFont* value) {
  font_->Assign(value);
  ItemChanged();
}

void TOGLText::SetAnchor(TTextAnchor value) {
  if (value > taScreen)
    throw ERangeError(NameForErrors() + ".Anchor: " + std::to_string(int(value)) + " is not a TTextAnchor");
  if (value == anchor_) return;
  anchor_ = value;
  ItemChanged();
}

void TOGLText::SetScreenSize(bool value) {
  if (value == screenSize_) return;
  screenSize_ = value;
  ItemChanged();
}

void TOGLText::SetSize(Single value) {
  if (!(value > 0 && value < 1e30f))
    throw ERangeError(NameForErrors() + ".Size: " + std::to_string(value) + " is out of range (above 0)");
  if (value == size_) return;
  size_ = value;
  ItemChanged();
}

void TOGLText::SetLeft(int value) {
  if (value == left_) return;
  left_ = value;
  ItemChanged();
}

void TOGLText::SetTop(int value) {
  if (value == top_) return;
  top_ = value;
  ItemChanged();
}

void TOGLText::SetAlignment(TTextHorzAlign value) {
  if (value > haRight)
    throw ERangeError(NameForErrors() + ".Alignment: " + std::to_string(int(value)) + " is not a TTextHorzAlign");
  if (value == alignment_) return;
  alignment_ = value;
  ItemChanged();
}

void TOGLText::SetVerticalAlignment(TTextVertAlign value) {
  if (value > vaBottom)
    throw ERangeError(NameForErrors() + ".VerticalAlignment: " + std::to_string(int(value)) +
                      " is not a TTextVertAlign");
  if (value == verticalAlignment_) return;
  verticalAlignment_ = value;
  ItemChanged();
}

void TOGLText::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  ItemChanged();
}

void TOGLText::SetView(TComponent* value) {
  TOGLScene* scene = dynamic_cast<TOGLScene*>(value);
  if (!scene) value = nullptr;
  if (value == view_) return;
  if (view_) {
    dynamic_cast<TOGLScene*>(view_)->RemoveLabel(this);
    RemoveFreeNotification(view_);
  }
  view_ = value;
  if (view_) {
    FreeNotification(view_);
    scene->AddLabel(this);
  }
  ItemChanged();
}

void TOGLText::Notification(TComponent* component, TOperation operation) {
  TOGLWorldItem::Notification(component, operation);
  if (operation == opRemove && component && component == view_) view_ = nullptr;
}
