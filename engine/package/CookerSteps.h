// The steps of the cooker's table, in the order they run.
#pragma once

struct Cooker;

// The numbers give each step's place in kCookerSteps, which runs them in this order, one after
// another.
bool stepPrepare(Cooker& c);         // 0
bool stepStart(Cooker& c);           // 1
bool stepLinkIcon(Cooker& c);        // 2
bool stepMinimumVersion(Cooker& c);  // 3
bool stepVerification(Cooker& c);    // 4
bool stepSiteBitmaps(Cooker& c);     // 5
bool stepComponents(Cooker& c);      // 6
bool stepNonSecured(Cooker& c);      // 7
bool stepMainDocuments(Cooker& c);   // 8
bool stepPermissions(Cooker& c);     // 9
bool stepRecipients(Cooker& c);      // 10
// Four table slots share this step, so their positions are kept even though they write no record.
bool stepNothing(Cooker& c);         // 11 to 14
bool stepRavelin(Cooker& c);         // 15
bool stepAccessId(Cooker& c);        // 16
bool stepKeyIndex(Cooker& c);        // 17
bool stepEndMarker(Cooker& c);       // 18
bool stepFinish(Cooker& c);          // 19
