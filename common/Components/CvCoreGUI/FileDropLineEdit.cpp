// The path box that takes dropped files (see FileDropLineEdit.h).
#include "common/Components/CvCoreGUI/FileDropLineEdit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace cv {

// Drag data without URLs, such as plain text, gives an empty list. URLs that are not local files
// are skipped, and the order of the drop is kept.
std::vector<std::string> LocalFilesOf(const QMimeData* mime) {
  std::vector<std::string> files;
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  }
  return files;
}

FileDropLineEdit::FileDropLineEdit(QWidget* parent) : QLineEdit(parent) { setAcceptDrops(true); }

// The drag is taken only when an owner has set onFilesDropped and at least one local file comes
// with it. Otherwise the line edit's own handling applies, such as dropping text.
void FileDropLineEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (onFilesDropped && !LocalFilesOf(event->mimeData()).empty()) {
    event->acceptProposedAction();
    return;
  }
  QLineEdit::dragEnterEvent(event);
}

// Repeats the enter test so the drag stays accepted while it moves over the box.
void FileDropLineEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (onFilesDropped && !LocalFilesOf(event->mimeData()).empty()) {
    event->acceptProposedAction();
    return;
  }
  QLineEdit::dragMoveEvent(event);
}

// The box's text is not touched here; the owner decides what to show.
void FileDropLineEdit::dropEvent(QDropEvent* event) {
  std::vector<std::string> files = LocalFilesOf(event->mimeData());
  if (onFilesDropped && !files.empty()) {
    event->acceptProposedAction();
    onFilesDropped(files);
    return;
  }
  QLineEdit::dropEvent(event);
}

}  // namespace cv
