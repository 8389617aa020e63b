// The design's file-dialog filter ("Documents (*.pdf;*.doc)|*.pdf;*.doc|All
// Files(*.*)|*.*": description and pattern list in turns, "|" between) as
// the name filters of a QFileDialog ("Documents (*.pdf *.doc)", "All Files
// (*.*)"): the patterns of each pair are put in parentheses after its
// description, whose own parenthesised list is dropped.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/qt/Control.h"

namespace plat::ui {

// One filter per description; a description without a pattern list keeps
// "(*)". An empty filter gives none.
CORVANE_UI_QT_API std::vector<std::string> qtNameFilters(const std::string& designFilter);

}  // namespace plat::ui
