// A shared library that is not a component: it exports none of the entry points.
#include "platform/com_server.h"

QX_COMPONENT_EXPORT int QxTestNotAComponent() { return 1; }
