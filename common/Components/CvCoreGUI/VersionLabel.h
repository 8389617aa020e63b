// A label that tells its owner of a double-click (the about box's version
// labels show and hide the build number so).
#pragma once

#include <QLabel>
#include <QMouseEvent>

#include <functional>

namespace cv {

class VersionLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> onDoubleClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (onDoubleClick && event->button() == Qt::LeftButton) onDoubleClick();
    QLabel::mouseDoubleClickEvent(event);
  }
};

}  // namespace cv
