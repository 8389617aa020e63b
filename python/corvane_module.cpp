// The Python client "corvane": automation objects from Python, through the
// same runtime as every component.
//
//   import corvane
//   counter = corvane.Dispatch("CorvaneSample.Counter")
//   counter.Name = "first"                    # property put (put by reference for objects)
//   ok, head, tail = counter.Split("a;b")     # result, then the out-parameters
//   events = corvane.WithEvents(counter, handler)   # handler.Changed(count) is called
//
// Automation errors are raised as corvane.AutomationError with .number and
// .description (and .hresult, .source, .detail).
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "platform/automation/Automation.h"
#include "platform/registry/Registry.h"

namespace py = pybind11;
using namespace automation;

namespace {

// Set once at import from the class that the embedded Python source defines. The exception
// translator both builds and raises instances of it, so it must be filled before any automation
// call can throw.
PyObject* g_errorType = nullptr;  // corvane.AutomationError

// The Python face of one automation object. The Ref keeps the object alive while any wrapper or
// bound member callable holds a copy, and equality and hashing compare the object this Ref points
// to.
struct PyDispatch {
  Ref<Object> object;
};

struct PyEvents {
  Connection connection;
  void close() { connection.disconnect(); }
};

py::object toPython(const Variant& value);
Variant fromPython(py::handle value);

// A date without calendar parts comes back as its raw number. Otherwise milliseconds are scaled to
// datetime's microseconds, so 250 ms becomes microsecond 250000.
py::object dateToPython(Date date) {
  std::optional<DateParts> p = date.parts();
  if (!p) return py::float_(date.value());
  return py::module_::import("datetime")
      .attr("datetime")(p->year, p->month, p->day, p->hour, p->minute, p->second,
                        p->millisecond * 1000);
}

// Accepts datetime.date and datetime.datetime alike, since only the latter has an hour.
// Microseconds are truncated to milliseconds (999999 becomes 999), and parts the platform date
// cannot hold raise DISP_E_OVERFLOW.
Date dateFromPython(py::handle value) {
  DateParts p;
  p.year = value.attr("year").cast<int>();
  p.month = value.attr("month").cast<int>();
  p.day = value.attr("day").cast<int>();
  if (py::hasattr(value, "hour")) {
    p.hour = value.attr("hour").cast<int>();
    p.minute = value.attr("minute").cast<int>();
    p.second = value.attr("second").cast<int>();
    p.millisecond = value.attr("microsecond").cast<int>() / 1000;
  }
  std::optional<Date> date = Date::fromParts(p);
  if (!date) throw AutomationError::fromHresult(DISP_E_OVERFLOW, "date out of range");
  return *date;
}

py::object toPython(const Variant& value) {
  // Dereferenced first so that a by-reference slot converts as the value it points to. This is how
  // callMember reads back out-parameters.
  const Variant& v = value.deref();
  switch (v.type()) {
    case VarType::Empty:
    case VarType::Null: return py::none();
    case VarType::Bool: return py::bool_(v.toBool());
    case VarType::I2:
    case VarType::I4: return py::int_(v.toInt32());
    case VarType::R8: return py::float_(v.toDouble());
    case VarType::Date: return dateToPython(v.toDate());
    case VarType::String: {
      // A null string and an empty one differ here: null gives None, empty gives "".
      if (v.isNullString()) return py::none();
      std::string text = v.toString();
      // surrogateescape turns bytes that are not valid UTF-8 into lone surrogates instead of
      // failing.
      PyObject* s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
      if (!s) throw py::error_already_set();
      return py::reinterpret_steal<py::object>(s);
    }
    case VarType::Object: {
      Ref<Object> o = v.toObject();
      if (!o) return py::none();
      return py::cast(PyDispatch{o});
    }
    case VarType::Error: return py::int_(v.toError());
    case VarType::Bytes: {
      Bytes b = v.toBytes();
      return py::bytes(reinterpret_cast<const char*>(b.data()), b.size());
    }
    default: return py::none();
  }
}

Variant fromPython(py::handle value) {
  if (value.is_none()) return Variant();
  // Tested before int because Python's bool is a subclass of int; the other order would send True
  // as the integer 1.
  if (py::isinstance<py::bool_>(value)) return Variant(value.cast<bool>());
  // Integers in int32 range go as I4. Wider ones that fit long long go as R8 (3000000000 becomes
  // 3.0e9). Anything wider fails the cast and raises DISP_E_OVERFLOW.
  if (py::isinstance<py::int_>(value)) {
    long long n = 0;
    try {
      n = value.cast<long long>();
    } catch (const py::cast_error&) {
      throw AutomationError::fromHresult(DISP_E_OVERFLOW, "integer too large");
    }
    if (n >= INT32_MIN && n <= INT32_MAX) return Variant(static_cast<std::int32_t>(n));
    return Variant(static_cast<double>(n));
  }
  if (py::isinstance<py::float_>(value)) return Variant(value.cast<double>());
  if (py::isinstance<py::str>(value)) return Variant(value.cast<std::string>());
  if (py::isinstance<py::bytes>(value) || PyByteArray_Check(value.ptr())) {
    std::string raw = py::isinstance<py::bytes>(value) ? value.cast<std::string>()
                                                       : py::bytes(py::reinterpret_borrow<py::object>(value)).cast<std::string>();
    return Variant(Bytes(raw.begin(), raw.end()));
  }
  if (py::isinstance<PyDispatch>(value)) return Variant(value.cast<PyDispatch&>().object);
  // Checked last. datetime.datetime subclasses datetime.date, so this one test covers both.
  py::object datetime = py::module_::import("datetime");
  if (py::isinstance(value, datetime.attr("date"))) return Variant(dateFromPython(value));
  throw py::type_error("corvane: no automation kind for " +
                       std::string(py::str(value.get_type().attr("__name__"))));
}

// Calls a method (or an indexed property read) and answers its result
// followed by the final values of its by-reference parameters.
py::object callMember(const Ref<Object>& object, const MemberInfo& member, const py::args& args) {
  std::vector<Variant> given;
  for (py::handle a : args) given.push_back(fromPython(a));
  std::size_t count = given.size();
  // By-reference parameters left out at the end are passed as empty slots.
  while (count < member.params.size() && member.params[count].byRef) ++count;
  // slots holds the values and list what is passed: copies for by-value parameters, by-reference
  // views into slots for the rest, so the callee writes into slots. slots is sized once and never
  // grows, which keeps those views valid. For Split("a;b"), with one value given and two trailing
  // out-parameters, count grows from 1 to 3.
  std::vector<Variant> slots(count), list(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (i < given.size()) slots[i] = given[i];
    bool byRef = i < member.params.size() && member.params[i].byRef;
    list[i] = byRef ? Variant::byRef(slots[i]) : slots[i];
  }
  // Method or PropertyGet, so an indexed property read goes through the same call as a method.
  Variant result = object->invoke(member.id, InvokeKind::Method | InvokeKind::PropertyGet, list);
  std::vector<py::object> values;
  // A member of type Empty returns nothing, so only its out-parameters are answered; Split answers
  // (ok, head, tail).
  if (member.type != VarType::Empty) values.push_back(toPython(result));
  for (std::size_t i = 0; i < count && i < member.params.size(); ++i) {
    if (member.params[i].byRef) values.push_back(toPython(slots[i]));
  }
  // No values gives None, and one gives the bare value rather than a one-element tuple.
  if (values.empty()) return py::none();
  if (values.size() == 1) return values[0];
  py::tuple tuple(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) tuple[i] = values[i];
  return tuple;
}

py::object getAttribute(PyDispatch& self, const std::string& name) {
  // __getattr__ runs only when normal lookup fails. Refusing every dunder name keeps Python
  // protocol probes such as __deepcopy__ from reaching the object as member reads.
  if (name.rfind("__", 0) == 0) throw py::attribute_error(name);
  const MemberInfo* member = self.object->typeInfo().findMember(name);
  // Methods, and properties that take parameters, become callables; a plain property is read at
  // once.
  if (member && (member->kind == MemberKind::Method || !member->params.empty())) {
    Ref<Object> object = self.object;
    MemberInfo info = *member;
    // The callable holds its own copies of the Ref and the MemberInfo, so it keeps the object
    // alive and does not depend on the type info's storage.
    return py::cpp_function([object, info](py::args args) { return callMember(object, info, args); },
                            py::name(info.name.c_str()));
  }
  DispId id = member ? member->id : self.object->dispIdOfName(name);
  return toPython(self.object->invoke(id, InvokeKind::PropertyGet | InvokeKind::Method, {}));
}

// As __setattr__, this takes every assignment on a DispatchObject, so no Python-side attribute can
// be stored on the wrapper itself.
void setAttribute(PyDispatch& self, const std::string& name, py::handle value) {
  const MemberInfo* member = self.object->typeInfo().findMember(name);
  DispId id = member ? member->id : self.object->dispIdOfName(name);
  Variant v = fromPython(value);
  // An object value goes by PropertyPutRef when the member allows it or is unknown, otherwise by
  // PropertyPut, as do all other values.
  bool byReference = v.type() == VarType::Object && (!member || member->canPutRef);
  self.object->invoke(id, byReference ? InvokeKind::PropertyPutRef : InvokeKind::PropertyPut,
                      std::span<Variant>(&v, 1));
}

PyEvents withEvents(PyDispatch& source, py::object handler) {
  Ref<EventHandler> sink = EventHandler::forSource(*source.object);
  // Every event of the source arrives here. An exact attribute name is tried first, and an event
  // the handler has no method for is dropped.
  sink->onAny([handler](const MemberInfo& event, std::span<Variant> args) {
    py::object fn = py::getattr(handler, event.name.c_str(), py::none());
    if (fn.is_none()) {
      // Any spelling of the event's name will do.
      std::string folded = foldMemberName(event.name);
      for (py::handle attr : py::reinterpret_steal<py::list>(PyObject_Dir(handler.ptr()))) {
        std::string attrName = py::str(attr);
        // There is no break, so when several attributes fold to the same name, the last one in
        // dir() order wins.
        if (foldMemberName(attrName) == folded) fn = py::getattr(handler, attr);
      }
    }
    if (fn.is_none()) return;
    py::tuple pyArgs(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) pyArgs[i] = toPython(args[i]);
    py::object result = fn(*pyArgs);
    // A handler answers its by-reference parameters by returning them.
    if (result.is_none()) return;
    std::vector<std::size_t> byRef;
    // Only parameters that the event declares by reference and that were actually passed as
    // references can be written back.
    for (std::size_t i = 0; i < event.params.size() && i < args.size(); ++i) {
      if (event.params[i].byRef && args[i].isByRef()) byRef.push_back(i);
    }
    // With one such parameter, the whole return value is assigned to it. With several, a tuple
    // fills them in order; extra elements are ignored and missing ones leave the rest unchanged. A
    // non-tuple result is then ignored.
    if (byRef.size() == 1) {
      args[byRef[0]].deref() = fromPython(result);
    } else if (!byRef.empty() && py::isinstance<py::tuple>(result)) {
      py::tuple values = result.cast<py::tuple>();
      for (std::size_t k = 0; k < byRef.size() && k < values.size(); ++k) {
        args[byRef[k]].deref() = fromPython(values[k]);
      }
    }
  });
  return PyEvents{connectEvents(*source.object, sink)};
}

// Executed into the module at import. __str__ gives "Error 5: text" and appends " (detail)" only
// when detail is non-empty.
const char kErrorClass[] = R"py(
class AutomationError(Exception):
    """An automation error as a script sees it: number and description."""
    def __init__(self, number, description, hresult=None, source="", detail=""):
        super().__init__(number, description)
        self.number = number
        self.description = description
        self.hresult = hresult
        self.source = source
        self.detail = detail
    def __str__(self):
        text = "Error %d: %s" % (self.number, self.description)
        return text + (" (%s)" % self.detail if self.detail else "")
)py";

}  // namespace

PYBIND11_MODULE(corvane, m) {
  m.doc() = "Automation objects of the Corvane components, created by ProgID.";
  py::exec(kErrorClass, m.attr("__dict__"));
  g_errorType = m.attr("AutomationError").ptr();

  // Only AutomationError is translated; any other exception leaves this lambda and goes on to
  // pybind11's other translators.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const AutomationError& e) {
      py::object type = py::reinterpret_borrow<py::object>(g_errorType);
      // hresult is passed as unsigned, so a code with the high bit set reaches Python as a
      // positive int.
      py::object error = type(e.number(), e.description(),
                              static_cast<std::uint32_t>(e.hresult()), e.source(), e.detail());
      PyErr_SetObject(g_errorType, error.ptr());
    }
  });

  py::class_<PyDispatch>(m, "DispatchObject",
                         "An automation object: members are attributes, methods are callables.")
      .def("__getattr__", &getAttribute)
      .def("__setattr__", &setAttribute)
      .def("__eq__", [](const PyDispatch& a, py::handle b) {
        // Identity, not value: two wrappers are equal only when they hold the same object, and the
        // hash uses the same pointer, so equal wrappers hash alike.
        return py::isinstance<PyDispatch>(b) && b.cast<const PyDispatch&>().object == a.object;
      })
      .def("__hash__", [](const PyDispatch& a) { return std::hash<const void*>()(a.object.get()); })
      .def("__repr__", [](const PyDispatch& a) {
        return "<corvane.DispatchObject " + a.object->typeInfo().interfaceName() + ">";
      })
      .def("__dir__", [](const PyDispatch& a) {
        // Lists only the members the type info names. Names that the object resolves at run time
        // stay reachable but unlisted.
        std::vector<std::string> names;
        for (const MemberInfo& member : a.object->typeInfo().members()) names.push_back(member.name);
        return names;
      });

  // __enter__ answers the connection itself for "with ... as c". __exit__ closes it and returns
  // None, so exceptions from the block still propagate.
  py::class_<PyEvents>(m, "EventConnection", "A handler connected to an object's events.")
      .def("close", &PyEvents::close, "Disconnects the handler.")
      .def_property_readonly("connected", [](const PyEvents& e) { return e.connection.connected(); })
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](PyEvents& e, py::args) { e.close(); });

  m.def("Dispatch", [](const std::string& progId) { return PyDispatch{CreateObject(progId)}; },
        py::arg("prog_id"), "Creates the object registered under a ProgID.");
  m.def("WithEvents", &withEvents, py::arg("object"), py::arg("handler"),
        "Connects handler (whose methods are named after the events) to the object's events; "
        "answers the connection (close() it to disconnect).");
  m.def("FreeUnusedLibraries", &FreeUnusedLibraries,
        "Unloads component libraries that have no object left; answers how many.");
  m.def("registry_path", &plat::registryStorePath, "The registry store file in use.");
}
