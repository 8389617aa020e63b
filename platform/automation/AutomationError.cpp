/*
 * Converts between automation error numbers and HRESULT codes, and gives each number its standard
 * text. An HRESULT whose upper half is 0x800A carries the number in its low 16 bits; other codes
 * are looked up in a fixed table. Constructors fill in the code, number and description (the
 * standard text when none is given) and compose the message once. setSource() and setDetail()
 * change one part each and compose it again, so the message always matches the fields.
 */
#include "platform/automation/AutomationError.h"

namespace automation {
namespace {

struct Known {
  HRESULT hr;
  int number;
};

// Several codes share a number, such as 429 and 438, so a number alone cannot give back the exact
// HRESULT.
const Known kKnown[] = {
    {DISP_E_UNKNOWNINTERFACE, 430}, {DISP_E_MEMBERNOTFOUND, 438},  {DISP_E_PARAMNOTFOUND, 448},
    {DISP_E_TYPEMISMATCH, 13},      {DISP_E_UNKNOWNNAME, 438},     {DISP_E_NONAMEDARGS, 446},
    {DISP_E_OVERFLOW, 6},           {DISP_E_BADINDEX, 9},          {DISP_E_BADPARAMCOUNT, 450},
    {DISP_E_PARAMNOTOPTIONAL, 449}, {DISP_E_DIVBYZERO, 11},        {E_OUTOFMEMORY, 7},
    {E_INVALIDARG, 5},              {E_NOINTERFACE, 430},          {REGDB_E_CLASSNOTREG, 429},
    {CO_E_CLASSSTRING, 429},        {CLASS_E_CLASSNOTAVAILABLE, 429},
    {CLASS_E_NOAGGREGATION, 429},   {CO_E_DLLNOTFOUND, 429},       {CO_E_ERRORINDLL, 429},
    {ERROR_MOD_NOT_FOUND_HRESULT, 429}, {ERROR_PROC_NOT_FOUND_HRESULT, 429},
};

}  // namespace

std::string AutomationError::standardDescription(int number) {
  switch (number) {
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 53: return "File not found";
    case 91: return "Object variable or With block variable not set";
    case 94: return "Invalid use of Null";
    case 424: return "Object required";
    case 429: return "ActiveX component can't create object";
    case 430: return "Class does not support Automation or does not support expected interface";
    case 438: return "Object doesn't support this property or method";
    case 440: return "Automation error";
    case 445: return "Object doesn't support this action";
    case 446: return "Object doesn't support named arguments";
    case 448: return "Named argument not found";
    case 449: return "Argument not optional";
    case 450: return "Wrong number of arguments or invalid property assignment";
    case 451: return "Property let procedure not defined and property get procedure did not return an object";
    // A number from 1 to 65535 with no text of its own gets the generic application text; zero,
    // negative or larger numbers get "Automation error".
    default: return number > 0 && number < 65536 ? "Application-defined or object-defined error"
                                                 : "Automation error";
  }
}

int AutomationError::numberFromHresult(HRESULT hr) {
  // For example, 0x800A0035 gives 53.
  if ((static_cast<std::uint32_t>(hr) & 0xFFFF0000u) == 0x800A0000u) return hr & 0xFFFF;
  for (const Known& k : kKnown) {
    if (k.hr == hr) return k.number;
  }
  // An unknown code is returned as the number itself. A failure HRESULT is negative as an int, so
  // standardDescription() then gives "Automation error".
  return hr;
}

// A number from 1 to 65535 is packed into the 0x800A0000 range, so numberFromHresult() gets it
// back; 53 becomes 0x800A0035. Any other number is used as the HRESULT unchanged.
AutomationError::AutomationError(int number, std::string description, std::string source)
    : hresult_(number > 0 && number < 65536 ? makeHresult(0x800A0000u | static_cast<std::uint32_t>(number))
                                            : number),
      number_(number),
      description_(description.empty() ? standardDescription(number) : std::move(description)),
      source_(std::move(source)) {
  updateWhat();
}

// The code and number are kept exactly as given, with no packing.
AutomationError::AutomationError(HRESULT hr, int number, std::string description, std::string detail)
    : hresult_(hr),
      number_(number),
      description_(description.empty() ? standardDescription(number) : std::move(description)),
      detail_(std::move(detail)) {
  updateWhat();
}

AutomationError AutomationError::fromHresult(HRESULT hr, std::string detail) {
  int number = numberFromHresult(hr);
  // The description always comes from the derived number, so an unknown code reads "Automation
  // error".
  return AutomationError(hr, number, standardDescription(number), std::move(detail));
}

// Returns *this so calls can be chained on a thrown or returned error.
AutomationError& AutomationError::setSource(std::string source) {
  source_ = std::move(source);
  updateWhat();
  return *this;
}

AutomationError& AutomationError::setDetail(std::string detail) {
  detail_ = std::move(detail);
  updateWhat();
  return *this;
}

void AutomationError::updateWhat() {
  // For example: "Error 53: File not found [Src] (more detail)". The bracketed and parenthesised
  // parts appear only when set.
  what_ = "Error " + std::to_string(number_) + ": " + description_;
  if (!source_.empty()) what_ += " [" + source_ + "]";
  if (!detail_.empty()) what_ += " (" + detail_ + ")";
}

}  // namespace automation
