// The mail host's type library.
#include "tools/mailhost/MailHostLib.h"

namespace mailhost {
const automation::TypeLibInfo kMailHostLib{"CorvaneMailHost", "{5C564904-4023-4E5E-8F9B-03F8D1C9C4B8}",
                                           1, 0, 0, "Corvane Mail Host Object Model"};
}  // namespace mailhost
