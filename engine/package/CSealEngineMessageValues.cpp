// CSealEngine: setters of the four message values (sender, recipients,
// body and subject of a package sent by mail).  They are stored as given;
// validation normalises the user lists and cuts over-long texts.
#include "engine/package/CSealEngine.h"
#include "engine/package/PackagerSettings.h"

void CSealEngine::setFromUser(const char* t) { settings_->fromUser = t; }
void CSealEngine::setToUsers(const char* t) { settings_->toUsers = t; }
void CSealEngine::setBody(const char* t) { settings_->body = t; }
void CSealEngine::setSubject(const char* t) { settings_->subject = t; }
