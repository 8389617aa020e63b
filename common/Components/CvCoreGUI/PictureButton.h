// A picture that acts on a click (the packager's powered-by picture): a
// label with a pointing-hand cursor that calls its owner when clicked or
// when Space or Enter is pressed while it has the focus.
#pragma once

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <functional>

namespace cv {

class PictureButton : public QLabel {
 public:
  explicit PictureButton(QWidget* parent = nullptr) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
  }
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
      onClick();
    QLabel::mouseReleaseEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (onClick && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                    event->key() == Qt::Key_Enter)) {
      onClick();
      return;
    }
    QLabel::keyPressEvent(event);
  }
};

}  // namespace cv
