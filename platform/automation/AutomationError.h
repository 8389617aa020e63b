// An automation error as a script sees it: a number (13 "Type mismatch",
// 438 "Object doesn't support this property or method", 429 "ActiveX
// component can't create object", or a component's own, e.g. 1001) and a
// description, with the result code (HRESULT) that carries it between
// objects. Members of objects throw it; the runtime and the clients pass it
// on unchanged.
//
//   throw AutomationError(1001, "Unsupported value type");
//   throw AutomationError::fromHresult(DISP_E_TYPEMISMATCH);   // number 13
#pragma once

#include <stdexcept>
#include <string>

#include "platform/automation/Export.h"
#include "platform/automation/Hresult.h"

namespace automation {

class AUTOMATION_API AutomationError : public std::exception {
 public:
  // A script error: numbers 1 to 65535 travel as 0x800A0000 + number; other
  // numbers (negative ones, e.g. an object error base + n) are the result
  // code themselves. An empty description takes the standard text.
  explicit AutomationError(int number, std::string description = {}, std::string source = {});
  // The error that a failing result code shows a script: DISP_E_TYPEMISMATCH
  // is 13, DISP_E_MEMBERNOTFOUND 438, REGDB_E_CLASSNOTREG 429, and so on;
  // unknown codes keep the code as number with "Automation error".
  static AutomationError fromHresult(HRESULT hr, std::string detail = {});
  // Every part given.
  AutomationError(HRESULT hr, int number, std::string description, std::string detail);

  HRESULT hresult() const { return hresult_; }
  int number() const { return number_; }
  const std::string& description() const { return description_; }
  const std::string& source() const { return source_; }
  // What the runtime adds for people reading logs (which member, which
  // library, the loader's message); not part of what a script sees.
  const std::string& detail() const { return detail_; }

  AutomationError& setSource(std::string source);
  AutomationError& setDetail(std::string detail);

  // "Error 13: Type mismatch (argument 2 of IPackager.CRreadFor)"
  const char* what() const noexcept override { return what_.c_str(); }

  static std::string standardDescription(int number);
  static int numberFromHresult(HRESULT hr);

 private:
  void updateWhat();

  HRESULT hresult_;
  int number_;
  std::string description_;
  std::string source_;
  std::string detail_;
  std::string what_;
};

}  // namespace automation
