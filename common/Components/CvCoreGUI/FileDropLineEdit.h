// A path box that takes files dropped on it: the local files of the drop
// go to its owner (onFilesDropped) as if they had been chosen in a dialog.
// Typing and pasting work as in any line edit.
#pragma once

#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

class QDragEnterEvent;
class QDragMoveEvent;
class QMimeData;
class QDropEvent;

namespace cv {

class FileDropLineEdit : public QLineEdit {
 public:
  explicit FileDropLineEdit(QWidget* parent = nullptr);
  std::function<void(const std::vector<std::string>&)> onFilesDropped;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

// The local files that |mime| carries (native paths); none when it carries
// no local file.
std::vector<std::string> LocalFilesOf(const QMimeData* mime);

}  // namespace cv
