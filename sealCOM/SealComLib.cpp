// The type library of the server.
#include "sealCOM/SealComLib.h"

namespace sealcom {

const automation::TypeLibInfo& sealComLib() {
  static const automation::TypeLibInfo lib{"SEALCOMLib", kSealComLibid, 1, 0, 0x0409,
                                           "sealCOM 1.0 Type Library"};
  return lib;
}

}  // namespace sealcom
