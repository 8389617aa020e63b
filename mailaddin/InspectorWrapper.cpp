// One mail window's buttons (see InspectorWrapper.h).
#include "mailaddin/InspectorWrapper.h"

#include "common/Components/CvShared/CvGlobal.h"
#include "mailaddin/AddinRegistry.h"
#include "mailaddin/AddinTexts.h"
#include "mailaddin/HxlOLPILib.h"
#include "mailaddin/HxlOLPIMain.h"

namespace hxlolpi {

using automation::EventHandler;
using automation::Ref;
using automation::Variant;

namespace {

// kControlButton is the control type given to Controls.Add for a plain button; kStyleCaption is
// written to the button's Style.
constexpr std::int32_t kControlButton = 1;
constexpr std::int32_t kStyleCaption = 2;  // caption only

Ref<automation::Object> addButton(const Ref<automation::Object>& bar, const char* caption,
                                  const char* tip) {
  Ref<automation::Object> controls = bar->get("Controls").toObject();
  // Positional arguments to Add: the control type, three skipped optional arguments marked with
  // DISP_E_PARAMNOTFOUND (the automation convention for an omitted argument), and true as the
  // fifth, which the tests see as a temporary button.
  std::vector<Variant> args{kControlButton, Variant::error(automation::DISP_E_PARAMNOTFOUND),
                            Variant::error(automation::DISP_E_PARAMNOTFOUND),
                            Variant::error(automation::DISP_E_PARAMNOTFOUND), true};
  Ref<automation::Object> button = controls->callWith("Add", args).toObject();
  button->put("Caption", caption);
  button->put("TooltipText", tip);
  button->put("Style", kStyleCaption);
  // Tag holds the caption text as well.
  button->put("Tag", std::string(caption));
  return button;
}

}  // namespace

const automation::MemberTable<InspectorWrapper>& InspectorWrapper::members() {
  static const automation::MemberTable<InspectorWrapper> table =
      automation::MemberTable<InspectorWrapper>(kHxlOLPILib, "_InspectorWrapper",
                                                "{CAA40AE2-BFFA-4B84-880E-DCBE44DB173C}")
          .method("StoreInspector", 1, &InspectorWrapper::StoreInspector)
          .method("StoreMainObject", 2, &InspectorWrapper::StoreMainObject)
          .method("SetUniqueID", 3, &InspectorWrapper::SetUniqueID);
  return table;
}

void InspectorWrapper::StoreMainObject(Ref<automation::Object> main) {
  // Only an HxlOLPIMain is kept; any other object yields null, and then StoreInspector builds
  // SecureActions without an application and onItemClose skips the removal. The raw pointer keeps
  // no reference.
  main_ = dynamic_cast<HxlOLPIMain*>(main.get());
}

void InspectorWrapper::StoreInspector(Ref<automation::Object> inspector) {
  // StoreMainObject must come before this call, because the application is read through main_
  // below; AddInspector calls them in that order.
  gOurLocalInspector = inspector;
  gOurLocalMailItem = inspector->get("CurrentItem").toObject();
  Ref<automation::Object> app = main_ ? main_->application() : Ref<automation::Object>();
  actions_ = std::make_unique<SecureActions>(app, gOurLocalMailItem);

  // Both buttons go on the window's command bar named "Standard".
  Ref<automation::Object> bar = inspector->get("CommandBars").toObject()->call("Item", "Standard").toObject();
  gOurCommandBarButton = addButton(bar, kCaptionSecureAttachment, kTipSecureAttachment);
  connections_.push_back(automation::connectEvents(
      *gOurCommandBarButton, EventHandler::forSource(*gOurCommandBarButton)->on(
                                 "Click", [this](std::span<Variant>) { onClick(false); })));
  // The second button exists only while secureBodyFeature() is true; with it off the window has
  // the attachment button alone.
  if (secureBodyFeature()) {
    gOurCommandBarButtonSecureBody = addButton(bar, kCaptionSecureBody, kTipSecureBody);
    connections_.push_back(automation::connectEvents(
        *gOurCommandBarButtonSecureBody,
        EventHandler::forSource(*gOurCommandBarButtonSecureBody)->on(
            "Click", [this](std::span<Variant>) { onClick(true); })));
  }
  // The item's Close event is what takes this wrapper out of the main object.
  connections_.push_back(automation::connectEvents(
      *gOurLocalMailItem, EventHandler::forSource(*gOurLocalMailItem)->on(
                              "Close", [this](std::span<Variant> args) { onItemClose(args); })));
}

void InspectorWrapper::onClick(bool body) {
  // busy_ drops a second click while the first one's work runs; the packager is modeless and keeps
  // messages flowing, so a click can arrive in the middle of another. A released wrapper has no
  // actions_ and ignores clicks.
  if (busy_ || !actions_) return;
  Ref<InspectorWrapper> keep(this);  // the click may outlive the window's close
  busy_ = true;
  try {
    if (body) actions_->secureBody();
    else actions_->secureAttachment();
  } catch (...) {
    // busy_ is cleared before rethrowing so that a failed action does not block every later click.
    busy_ = false;
    throw;  // the host shows it
  }
  busy_ = false;
}

void InspectorWrapper::onItemClose(std::span<Variant> args) {
  if (busy_) {
    // The packager dialog is open for this message: it stays.
    if (!args.empty() && args[0].isByRef()) args[0].deref() = Variant(true);
    return;
  }
  cv::WriteLog("HxlOLPI: mail window " + std::to_string(m_nUniqueID) + " closes");
  // RemoveInspector erases this wrapper from the main object's list and calls Release on it.
  if (main_) main_->RemoveInspector(Ref<automation::Object>(this));
}

void InspectorWrapper::Release() {
  // Clearing the connections first stops further Click and Close calls into this wrapper while it
  // is torn down.
  connections_.clear();
  // Both button slots are handled alike; a null slot (feature off, or already released) is
  // skipped, so Release can run more than once.
  for (Ref<automation::Object>* button : {&gOurCommandBarButton, &gOurCommandBarButtonSecureBody}) {
    if (!*button) continue;
    try {
      (*button)->call("Delete");
    } catch (const automation::AutomationError&) {
      // gone with its window already
    }
    *button = nullptr;
  }
  // With actions_ gone, onClick returns at once.
  actions_.reset();
  gOurLocalMailItem = nullptr;
  gOurLocalInspector = nullptr;
  main_ = nullptr;
}

}  // namespace hxlolpi
