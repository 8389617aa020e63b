// The control facet: an automation object that is a control (a widget a host
// embeds, the ActiveX user control of the design) also derives from
// plat::ui::Control and gives its host a QWidget.
//
//   Ref<Object> box = cv::CreateObjectLogged("CvCoreGUI.CvAboutBox");
//   if (plat::ui::Control* control = plat::ui::controlOf(box.get()))
//     layout->addWidget(control->widget(this));
//   box->call("ControlInitialize");
//   auto sink = EventHandler::forSource(box)->on("CloseControl", [&] { ... });
//
// The host keeps the object referenced for as long as it shows the widget;
// the object owns the state and the widget's behaviour, the parent widget
// owns the widget. An object released while its widget lives deletes the
// widget, so no widget outlives the code (the component library) that
// drives it. Events reach the host as every automation event does: through
// the object's EventSource. Only Qt hosts and Qt components include this
// header; the automation runtime knows nothing of it.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/automation/Object.h"

#define CORVANE_UI_QT_API __attribute__((visibility("default")))

namespace plat::ui {

class CORVANE_UI_QT_API Control {
 public:
  virtual ~Control();

  // The control's widget, made on the first call as a child of |parent|;
  // later calls answer the same widget, moved to |parent| when it differs.
  virtual QWidget* widget(QWidget* parent) = 0;
};

// The control facet of |object| (the object an aggregating outer one
// stands for included); null when the object is no control.
CORVANE_UI_QT_API Control* controlOf(automation::Object* object);

// A helper for control classes: keeps the one widget of a control and
// deletes it with the control.
class CORVANE_UI_QT_API ControlWidgetHolder {
 public:
  ControlWidgetHolder() = default;
  ~ControlWidgetHolder();
  ControlWidgetHolder(const ControlWidgetHolder&) = delete;
  ControlWidgetHolder& operator=(const ControlWidgetHolder&) = delete;

  QWidget* get() const { return widget_.data(); }
  // Takes |made| as the control's widget when none lives, else reparents the
  // living one to |parent|; answers the control's widget.
  template <class MakeFn>
  QWidget* obtain(QWidget* parent, MakeFn make) {
    if (!widget_) {
      widget_ = make(parent);
    } else if (widget_->parentWidget() != parent) {
      widget_->setParent(parent);
    }
    return widget_.data();
  }

 private:
  QPointer<QWidget> widget_;
};

}  // namespace plat::ui
