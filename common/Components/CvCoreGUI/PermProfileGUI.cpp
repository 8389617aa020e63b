// The profile manager's launcher (see PermProfileGUI.h).
#include "common/Components/CvCoreGUI/PermProfileGUI.h"

#include <QApplication>

#include "common/Components/CvCoreGUI/CvCoreGUILib.h"
#include "common/Components/CvCoreGUI/frmProfileMgrGUI.h"

namespace cv {

const automation::MemberTable<PermProfileGUI>& PermProfileGUI::members() {
  using C = PermProfileGUI;
  static const automation::MemberTable<C> table =
      automation::MemberTable<C>(kCvCoreGUILib, "_PermProfileGUI",
                                 "{29CFBE8A-E748-47EB-BDCB-B5B71EF7B41B}")
          .property("PermProfileEngine", 1, &C::PermProfileEngine, &C::SetPermProfileEngine)
          .method("ManageProfiles", 2, &C::ManageProfiles);
  return table;
}

void PermProfileGUI::ManageProfiles() {
  // Keep this object (and so its library) alive while the form runs.
  automation::Ref<PermProfileGUI> self(this);
  frmProfileMgrGUI form(QApplication::activeWindow());
  form.setPermProfileEngine(engine_);
  form.exec();
}

}  // namespace cv
