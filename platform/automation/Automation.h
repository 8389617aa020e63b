// The automation runtime in one include: variants, objects and their member
// tables, events, errors, class factories, component libraries and
// CreateObject. See ARCHITECTURE.md ("Automation runtime") for the shape.
#pragma once

#include "platform/automation/AutomationError.h"
#include "platform/automation/ClassFactory.h"
#include "platform/automation/Component.h"
#include "platform/automation/CreateObject.h"
#include "platform/automation/Date.h"
#include "platform/automation/EventHandler.h"
#include "platform/automation/EventSource.h"
#include "platform/automation/Guid.h"
#include "platform/automation/Hresult.h"
#include "platform/automation/MemberTable.h"
#include "platform/automation/Object.h"
#include "platform/automation/Ref.h"
#include "platform/automation/TypeInfo.h"
#include "platform/automation/TypedObject.h"
#include "platform/automation/Variant.h"
#include "platform/automation/VariantConvert.h"
