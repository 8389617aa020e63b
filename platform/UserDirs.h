// The per-user folders of the XDG base-directory convention, and creating
// them privately.
//
// State that belongs to one user (the engine log) lives under
// $XDG_STATE_HOME, default ~/.local/state.  A relative or empty variable is
// ignored, as the convention asks; the home folder is $HOME, else the
// password database's entry for the effective user.
#pragma once

#include <string>

namespace plat {

// The user's home folder without a trailing '/'; empty when unknown.
std::string homeDir();

// $XDG_STATE_HOME, else <home>/.local/state; empty when neither is known.
std::string userStateDir();

// $XDG_CONFIG_HOME, else <home>/.config; empty when neither is known.
std::string userConfigDir();

// Creates |dir| and any missing parent folder with mode 0700.  Folders that
// already exist are left as they are.  False with |error| set when a folder
// cannot be made or a part of the path is not a folder.
bool makePrivateDirs(const std::string& dir, std::string* error);

}  // namespace plat
