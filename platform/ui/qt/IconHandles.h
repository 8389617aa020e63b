// Icon handles: the design hands a window icon from a control to its host
// as a 32-bit icon handle. Here a handle is an opaque non-zero number that
// stands for a QIcon kept in this library (one table per process, as the
// library is shared): the control registers the icon and passes the number
// as its property, the host asks for the icon by that number, and the
// control releases it when it goes (the design's icon destruction).
//
//   std::int32_t handle = plat::ui::registerIcon(QIcon(path));
//   window->setWindowIcon(plat::ui::iconForHandle(handle));
//   plat::ui::releaseIcon(handle);
#pragma once

#include <QIcon>
#include <cstdint>

#include "platform/ui/qt/Control.h"

namespace plat::ui {

// A new non-zero handle for |icon|; 0 for a null icon.
CORVANE_UI_QT_API std::int32_t registerIcon(const QIcon& icon);
// The icon of |handle|; a null icon for 0 or a handle not (or no longer) known.
CORVANE_UI_QT_API QIcon iconForHandle(std::int32_t handle);
// Forgets |handle|; false when it was not known.
CORVANE_UI_QT_API bool releaseIcon(std::int32_t handle);

}  // namespace plat::ui
